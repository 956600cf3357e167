/*
 * Finds the runners that fit a search expression and returns their IDs joined by commas. A numeric
 * expression is compared with IDs and card numbers; other text is looked for in names and
 * affiliations and, as a wildcard pattern, in the result. WildcardPattern::compile turns the
 * pattern into tokens once, and matches then runs them against each runner's result.
 */
#include "basSearch.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <function/timing/EcardSubstitutionRead.h>

#include <QSet>

namespace basSearch {

// Reads the pattern from left to right into one token for each character, star run or bracket
// list. An unclosed bracket or a range that runs backwards makes the whole pattern invalid.
std::optional<WildcardPattern> WildcardPattern::compile(const QString& pattern)
{
    WildcardPattern compiled;
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = pattern.at(i).unicode();
        Token token;
        switch (c) {
        case u'?':
            token.kind = Kind::AnyOne;
            break;
        case u'#':
            token.kind = Kind::Digit;
            break;
        case u'*':
            // A run of stars is one star; it keeps the matcher linear.
            if (!compiled.m_tokens.isEmpty() && compiled.m_tokens.last().kind == Kind::AnyRun)
                continue;
            token.kind = Kind::AnyRun;
            break;
        case u'[': {
            // The first closing bracket ends the list, so that character can never be a member of
            // it.
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0)
                return std::nullopt;
            qsizetype j = i + 1;
            // An empty list matches the empty text: it adds nothing.
            if (j == close) {
                i = close;
                continue;
            }
            token.kind = Kind::Set;
            // The mark negates only when something follows it: "[!A]" takes all but A, while "[!]"
            // takes the mark itself.
            if (pattern.at(j) == u'!' && j + 1 < close) {
                token.negated = true;
                ++j;
            }
            while (j < close) {
                const char16_t first = pattern.at(j).unicode();
                // A hyphen between two characters makes a range; at either
                // end of the list it is itself.
                if (j + 2 < close && pattern.at(j + 1) == u'-') {
                    const char16_t last = pattern.at(j + 2).unicode();
                    if (last < first)
                        return std::nullopt;
                    token.ranges.append(Range{first, last});
                    j += 3;
                } else {
                    token.ranges.append(Range{first, first});
                    ++j;
                }
            }
            i = close;
            break;
        }
        default:
            token.literal = c;
            break;
        }
        compiled.m_tokens.append(std::move(token));
    }
    return compiled;
}

bool WildcardPattern::matchesOne(const Token& token, QChar c) const
{
    switch (token.kind) {
    case Kind::Literal:
        return c.unicode() == token.literal;
    case Kind::AnyOne:
        return true;
    case Kind::Digit:
        // Only the ASCII digits count; a full-width digit does not match.
        return c >= u'0' && c <= u'9';
    case Kind::Set: {
        bool inList = false;
        for (const Range& range : token.ranges) {
            if (c.unicode() >= range.first && c.unicode() <= range.last) {
                inList = true;
                break;
            }
        }
        // True for a listed character in a plain list and for an unlisted one in a negated list.
        return inList != token.negated;
    }
    // A star takes no single character; matches deals with it before calling here.
    case Kind::AnyRun:
        break;
    }
    return false;
}

bool WildcardPattern::matches(const QString& text) const
{
    // Every token but the star takes exactly one character, so the last star
    // seen is the only point to come back to: the usual two-finger match.
    qsizetype t = 0;
    qsizetype p = 0;
    qsizetype starToken = -1;
    qsizetype starText = 0;
    const qsizetype tokenCount = m_tokens.size();
    while (t < text.size()) {
        if (p < tokenCount && m_tokens.at(p).kind == Kind::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < tokenCount && matchesOne(m_tokens.at(p), text.at(t))) {
            ++p;
            ++t;
        } else if (starToken >= 0) {
            // Lets the star swallow one more character and tries again behind it. With "*AB" on
            // "AAB", B fails against the second A, the star takes the first A, and "AB" then fits
            // the rest.
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, and stars left over may stand for nothing: "AB*" matches "AB".
    while (p < tokenCount && m_tokens.at(p).kind == Kind::AnyRun)
        ++p;
    return p == tokenCount;
}

namespace {

// The blanks CbasGeneral::RemoveSpaces takes out.
bool isBlank(QChar c)
{
    return c == u' ' || c == QChar(0x3000) || c == QChar(0);
}

// Whether the text with its blanks removed contains the needle, without
// building that text: the search runs over every runner on each call.
bool containsWithoutBlanks(const QString& text, const QString& needle)
{
    // Blanks are skipped in the text only, so "AB" is found in "A B", but a needle that itself
    // holds a blank is never found.
    const qsizetype size = text.size();
    for (qsizetype start = 0; start < size; ++start) {
        if (isBlank(text.at(start)))
            continue;
        qsizetype t = start;
        qsizetype n = 0;
        while (n < needle.size() && t < size) {
            if (isBlank(text.at(t))) {
                ++t;
            } else if (text.at(t) == needle.at(n)) {
                ++t;
                ++n;
            } else {
                break;
            }
        }
        if (n == needle.size())
            return true;
        // The text ran out before the needle did; a later start has even fewer characters left, so
        // none can succeed.
        if (t == size)
            return false;
    }
    return false;
}

} // namespace

QString FindRunners(const QString& expression, const clsMainData& mainData,
                    const EcardSubstitutionRead* substitution)
{
    if (expression.isEmpty())
        return QString();

    QString found;
    auto add = [&found](qint32 id) {
        found += QString::number(id);
        found += u',';
    };

    // Full-width digits become plain ones, so a number typed that way is still read as a number.
    const QString narrowed = CbasGeneral::ToHalfWidth(expression);
    if (NumberText::readNumber(narrowed)) {
        const std::optional<qint32> number = NumberText::toWholeNumber(narrowed);
        // A number that cannot be read as a whole number finds nobody; it is not tried as text
        // instead.
        if (!number)
            return QString();
        const qint32 n = *number;
        QSet<qint32> logical;
        // The number may be a physical one that stands for several logical ones. They widen the
        // search, and the number itself is still compared directly.
        if (substitution && substitution->IsPhysicNumExist(n)) {
            const QList<qint32> numbers = substitution->PhysicToLogic(n);
            logical = QSet<qint32>(numbers.cbegin(), numbers.cend());
        }
        for (const auto& runner : mainData.Runners()) {
            const qint32 ecard = runner->EcardNum();
            // One combined test lists a runner once, even when both the ID and the card number
            // fit.
            if (runner->ID() == n || ecard == n || logical.contains(ecard))
                add(runner->ID());
        }
    } else {
        // Pattern and result are both put in upper case, so letter case does not matter there,
        // unlike in the name tests. If the pattern does not compile, those other tests still
        // apply.
        const std::optional<WildcardPattern> pattern = WildcardPattern::compile(expression.toUpper());
        for (const auto& runner : mainData.Runners()) {
            if (runner->Namae().contains(expression)
                || containsWithoutBlanks(runner->Furigana(), expression)
                || containsWithoutBlanks(runner->Shozoku(), expression)
                || (pattern && pattern->matches(runner->Result().toUpper())))
                add(runner->ID());
        }
    }
    // Removes the last comma, so "3,7," becomes "3,7"; with no runner found there is nothing to
    // remove.
    found.chop(1);
    return found;
}

} // namespace basSearch
