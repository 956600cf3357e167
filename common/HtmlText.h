#pragma once

#include <QString>

namespace CbasGeneral {

// Text made safe to stand in HTML, between tags or inside a quoted
// attribute: & < > " ' become entities, and a character that code page 932
// cannot hold becomes a numeric reference, so a page sent in that code page
// never shows it as "?".
QString HtmlText(const QString& text);

} // namespace CbasGeneral
