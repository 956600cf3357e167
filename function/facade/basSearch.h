#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

class EcardSubstitutionRead;
class clsMainData;

// The runner search behind the facade's SearchRunner: one typed line turned
// into the runners it names.
namespace basSearch {

// A wildcard pattern as operators type it: "?" one character, "*" any run
// (also none), "#" one digit, "[a-z]" one character of the list, "[!a-z]"
// one character not in it; everything else stands for itself. Compiled once,
// then matched against many texts; typed text never becomes a regular
// expression.
class WildcardPattern {
public:
    // Nothing for a malformed pattern: a bracket left open, or a range
    // whose ends are reversed.
    static std::optional<WildcardPattern> compile(const QString& pattern);

    // The whole text must match, character for character.
    bool matches(const QString& text) const;

private:
    struct Range {
        char16_t first;
        char16_t last;
    };
    enum class Kind { Literal, AnyOne, Digit, Set, AnyRun };
    struct Token {
        Kind kind = Kind::Literal;
        char16_t literal = 0;
        bool negated = false;
        QList<Range> ranges;
    };

    bool matchesOne(const Token& token, QChar c) const;

    QList<Token> m_tokens;
};

// The IDs of the runners the expression names, in the order of the main
// data's runners, joined by ","; the empty text when none match. A number
// (full-width digits too) is an ID or an e-card number, a physical card's
// logical numbers included; any other text is looked for in the name, the
// reading and the club, and matched as a wildcard pattern against the result
// text. A number past the 32-bit range and a malformed pattern match
// nothing. The substitution table may be null (no substitutions).
QString FindRunners(const QString& expression, const clsMainData& mainData,
                    const EcardSubstitutionRead* substitution);

} // namespace basSearch
