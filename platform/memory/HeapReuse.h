#pragma once

// Large blocks a program frees and asks for again at once (a web page of
// every runner, built, encoded and sent at each request) would otherwise go
// back to the kernel on every free and be faulted in afresh on the next
// request, which costs more than building the page. Keeping them in the heap
// trades a few tens of megabytes held for that.
namespace HeapReuse {

// Once per process; later calls do nothing.
void KeepLargeFreedBlocks();

} // namespace HeapReuse
