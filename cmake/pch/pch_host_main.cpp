// Compiles nothing of its own: its target only builds the precompiled
// headers that the test programs reuse.
int main()
{
    return 0;
}
