// Compiles nothing of its own: its target only builds the precompiled
// headers that the other targets reuse.
