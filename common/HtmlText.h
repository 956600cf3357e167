#pragma once

#include <QString>

namespace CbasGeneral {

// Text made safe to stand in HTML, between tags or inside a quoted
// attribute: & < > " ' become entities, and a character that code page 932
// cannot hold becomes a numeric reference, so a page sent in that code page
// never shows it as "?".
QString HtmlText(const QString& text);

// The numeric reference of a character in a page ("&#12345;"). A half of a
// surrogate pair standing alone (a UTF-16 file may hold one) is no
// character HTML allows: it is written as the replacement character U+FFFD.
QString HtmlCharacterReference(char32_t code);

// A file name as it stands in an href or a src: percent-encoded, so that
// "%", "#", "?", ":", blanks and the like name the file instead of steering
// the link. Other than ASCII letters, digits and "-._~" every character is
// written as its UTF-8 bytes: a browser takes a link's path in UTF-8
// whatever the page's charset, and file names are stored in UTF-8. "/"
// stays, as a name may lead into a subfolder. The result needs no further
// escaping inside a quoted attribute.
QString UrlFileName(const QString& name);

} // namespace CbasGeneral
