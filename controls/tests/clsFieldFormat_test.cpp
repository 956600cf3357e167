/*
 * Tests how a field format deals with the grid that owns it: which setters are passed on to the
 * owner, which are only stored, and what a new format reads. A recording owner turns each setter
 * call it receives into a line of text. The table test runs a few setters on a fresh format, then
 * compares those lines with the expected list and checks the format's own state.
 */
#include <controls/EditableMatrix/FieldFormatOwner.h>
#include <controls/EditableMatrix/clsFieldFormat.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes down every call a field format makes on its owner.
class FieldFormatRecordingOwner : public FieldFormatOwner {
public:
    std::shared_ptr<clsFieldFormat> make(int index) { return NewFieldFormat(index); }

    QStringList calls;
    // When set, SetFieldVisible still records the call but answers false, which the format has to
    // take as a refusal.
    bool refuseVisible = false;

    void SetFieldName(int f, const QString& t) override { add(QStringLiteral("Name"), f, t); }
    void SetFieldWidth(int f, int w) override { add(QStringLiteral("Width"), f, QString::number(w)); }
    // Not recorded, so a format asking for its width would leave no trace in calls.
    int GetFieldWidth(int) const override { return 0; }
    void SetFieldBackColor(int f, qint32 c) override { add(QStringLiteral("Back"), f, QString::number(c)); }
    void SetFieldForeColor(int f, qint32 c) override { add(QStringLiteral("Fore"), f, QString::number(c)); }
    // A bool is written as 1 or 0, so the expected lists read \"Under 2 0\" for false.
    void SetFieldUnderLine(int f, bool u) override { add(QStringLiteral("Under"), f, QString::number(u)); }
    void SetFieldAlign(int f, qint32 a) override { add(QStringLiteral("Align"), f, QString::number(a)); }
    void SetFieldNameAlign(int f, qint32 a) override { add(QStringLiteral("NameAlign"), f, QString::number(a)); }
    bool SetFieldVisible(int f, bool v) override
    {
        add(QStringLiteral("Visible"), f, QString::number(v));
        return !refuseVisible;
    }
    void SetFieldDefaultText(int f, const QString& t) override { add(QStringLiteral("Default"), f, t); }

private:
    void add(const QString& op, int f, const QString& value)
    {
        // Operation, field index and value, parted by blanks: colour 255 on field 2 gives \"Fore 2
        // 255\".
        calls << QStringLiteral("%1 %2 %3").arg(op).arg(f).arg(value);
    }
};

TEST(clsFieldFormat, NewFormatReadsTheDefaults)
{
    FieldFormatRecordingOwner owner;
    const auto format = owner.make(4);
    EXPECT_EQ(format->Index(), 4);
    EXPECT_EQ(format->EditType(), emeNone);
    EXPECT_EQ(format->TextFormat(), 0);
    EXPECT_EQ(format->IMEMode(), emiFree);
    EXPECT_EQ(format->Align(), 9);
    EXPECT_EQ(format->FieldNameAlign(), 9);
    EXPECT_EQ(format->FieldWidth(), 1050);
    EXPECT_TRUE(format->Visible());
    EXPECT_EQ(format->ForeColor(), 0);
    EXPECT_EQ(format->BackColor(), 0);
    EXPECT_FALSE(format->Choises().has_value());
    EXPECT_FALSE(format->SkipFocus());
    EXPECT_EQ(format->TextMaxLength(), 0);
    EXPECT_FALSE(format->UnderLine());
    EXPECT_EQ(format->FieldName(), QString());
    EXPECT_EQ(format->DefaultValue(), QString());
    // Neither making the format nor reading it may reach the owner.
    EXPECT_TRUE(owner.calls.isEmpty());
}

TEST(clsFieldFormat, PassesOnWhatTheGridShows)
{
    // One case: act runs the setters, calls is the exact list the owner must have seen, in order,
    // and after checks what the format reads then. refuseVisible comes last with a default, so a
    // row can leave it out.
    struct Row {
        const char* name;
        std::function<void(clsFieldFormat&)> act;
        QStringList calls;
        std::function<bool(const clsFieldFormat&)> after;
        bool refuseVisible = false;
    };
    // For rows where only the calls matter.
    const auto yes = [](const clsFieldFormat&) { return true; };
    // Hiding, hiding again and showing gives two calls, since the second hide changes nothing. A
    // width of 2000 set while hidden stays in the format and never reaches the owner, whereas 600
    // set while shown does.
    const std::vector<Row> rows = {
        {"the same ForeColor again calls the owner again",
         [](clsFieldFormat& f) { f.setForeColor(255); f.setForeColor(255); },
         {"Fore 2 255", "Fore 2 255"}, [](const clsFieldFormat& f) { return f.ForeColor() == 255; }},
        {"colours, alignments, name and underline always call",
         [](clsFieldFormat& f) {
             // Back colour 0, alignment 9 and no underline are what a new format already reads, so
             // these calls prove that no comparison holds them back.
             f.setBackColor(0); f.setAlign(9); f.setFieldNameAlign(4);
             f.setFieldName(QStringLiteral("氏名")); f.setUnderLine(false);
         },
         {"Back 2 0", "Align 2 9", "NameAlign 2 4", "Name 2 氏名", "Under 2 0"}, yes},
        {"the same Visible does not call",
         [](clsFieldFormat& f) { f.setVisible(true); }, {}, yes},
        {"hiding and showing call once each",
         [](clsFieldFormat& f) { f.setVisible(false); f.setVisible(false); f.setVisible(true); },
         {"Visible 2 0", "Visible 2 1"}, [](const clsFieldFormat& f) { return f.Visible(); }},
        {"FieldWidth set while hidden is only stored",
         [](clsFieldFormat& f) { f.setVisible(false); f.setFieldWidth(2000); },
         {"Visible 2 0"},
         [](const clsFieldFormat& f) { return !f.Visible() && f.FieldWidth() == 2000; }},
        {"FieldWidth set while shown calls",
         [](clsFieldFormat& f) { f.setFieldWidth(600); }, {"Width 2 600"}, yes},
        {"DefaultValue compares with case",
         [](clsFieldFormat& f) {
             // The second value differs only in case and still calls; the third equals it and does
             // not.
             f.setDefaultValue(QStringLiteral("ABC"));
             f.setDefaultValue(QStringLiteral("abc"));
             f.setDefaultValue(QStringLiteral("abc"));
         },
         {"Default 2 ABC", "Default 2 abc"},
         [](const clsFieldFormat& f) { return f.DefaultValue() == QStringLiteral("abc"); }},
        {"a refused hide leaves the field shown",
         [](clsFieldFormat& f) { f.setVisible(false); }, {"Visible 2 0"},
         [](const clsFieldFormat& f) { return f.Visible(); }, true},
        {"plain members never call",
         [](clsFieldFormat& f) {
             // The two text format flags are joined and must read back as 32770, unchanged.
             f.setEditType(emeListBox); f.setTextFormat(emtOmitZero | emtNumeric); f.setSkipFocus(true);
             f.setIMEMode(emiOff); f.setTextMaxLength(8); f.setChoises(QStringList{QStringLiteral("a")});
         },
         {}, [](const clsFieldFormat& f) { return f.TextFormat() == 32770 && f.Choises()->size() == 1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new owner for each row keeps the calls of one case out of the next.
        FieldFormatRecordingOwner owner;
        // Must be set before act runs, as the answer is given during the setter call.
        owner.refuseVisible = row.refuseVisible;
        // Index 2 is the number in the middle of every expected call.
        const auto format = owner.make(2);
        row.act(*format);
        EXPECT_EQ(owner.calls, row.calls);
        EXPECT_TRUE(row.after(*format));
    }
}

} // namespace
