/*
 * Builds the common print book with a default-constructed error reporter.
 */
#include "clsPrintBook.h"

namespace Vantrel2 {

clsPrintBook::clsPrintBook(PrintDevice* printer)
    : CclsPrintBook(printer)
{
    setErrorReporter(ErrorReporter());
}

} // namespace Vantrel2
