#include "clsPrintBook.h"

#include "Vantrel2Charts.h"

namespace Vantrel2 {

clsPrintBook::clsPrintBook(PrintDevice* printer)
    : CclsPrintBook(printer)
{
    setErrorReporter(ErrorReporter());
}

} // namespace Vantrel2

extern "C" void Vantrel2_CreatePrintBook(std::shared_ptr<CclsPrintBook>* book)
{
    if (book)
        *book = std::make_shared<Vantrel2::clsPrintBook>();
}
