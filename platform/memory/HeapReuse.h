#pragma once

// Large blocks a program frees and asks for again at once (a web page of
// every runner, built, encoded and sent at each request) would otherwise go
// back to the kernel on every free and be faulted in afresh on the next
// request, which costs more than building the page. Keeping them in the heap
// trades a few tens of megabytes held for that.
namespace HeapReuse {

// Once per process; later calls do nothing.
void KeepLargeFreedBlocks();

// Hands the heap's free pages back to the system. A client's join of a large
// event frees several times the model's size at once (the journal's message,
// its text and its records), in pieces between the model's own blocks that
// the heap would otherwise keep for the rest of the day.
void ReturnFreedMemory();

} // namespace HeapReuse
