#pragma once

#include <common/print/CclsPrintBook.h>

namespace Vantrel2 {

// The print book the lap library's outputs draw into: the common book,
// except that a printer failure is only returned, never shown, so a program
// that loads the library decides itself what the operator sees.
class clsPrintBook : public CclsPrintBook {
public:
    explicit clsPrintBook(PrintDevice* printer = nullptr);
};

} // namespace Vantrel2
