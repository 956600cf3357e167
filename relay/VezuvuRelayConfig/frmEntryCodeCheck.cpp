#include "frmEntryCodeCheck.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <ecardreader/station/clsEntryCodeList.h>

#include <QListWidget>

#include <array>

namespace {

// Only four-digit codes are counted; a code outside is ignored on either
// side, as a typed code never has fewer or more digits.
constexpr int FirstCode = 1000;
constexpr int LastCode = 9999;

bool counted(qint32 code)
{
    return code >= FirstCode && code <= LastCode;
}

} // namespace

frmEntryCodeCheck::frmEntryCodeCheck(const Objects& objects, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    using basCommonGeneral::TwipsToPixels;
    setObjectName(QStringLiteral("frmEntryCodeCheck"));
    setWindowTitle(QStringLiteral("エントリーコード入力チェック"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsToPixels(5730), TwipsToPixels(3960));

    m_lstCheck = new QListWidget(this);
    m_lstCheck->setObjectName(QStringLiteral("lstCheck"));
    m_lstCheck->setGeometry(rect());
    m_lstCheck->addItems(CheckLines(objects.entryCodes, objects.mainData));
}

frmEntryCodeCheck::~frmEntryCodeCheck() = default;

QStringList frmEntryCodeCheck::CheckLines(const clsEntryCodeList* entryCodes, const clsMainData* mainData)
{
    // Per code: the runners expected to carry it less those that do.
    std::array<int, LastCode - FirstCode + 1> counts{};
    if (entryCodes) {
        for (const auto& entry : entryCodes->EntryCodeSet())
            if (entry && !entry->IsAbsent && counted(entry->EntryCode))
                counts[entry->EntryCode - FirstCode] = 1;
    }
    if (mainData) {
        const QString name = QStringLiteral("エントリーコード");
        for (const auto& runner : mainData->Runners()) {
            if (!runner)
                continue;
            const qint32 code = NumberText::leadingWholeNumber(
                CbasGeneral::GetCollectionItem(name, runner->OptionDataValue(), QString()));
            if (counted(code))
                --counts[code - FirstCode];
        }
    }

    QStringList lines;
    for (int code = FirstCode; code <= LastCode; ++code) {
        const int count = counts[code - FirstCode];
        if (count == 0)
            continue;
        const QString text = QString::number(code);
        // A carried code the list does not hold has no club or name to show.
        const auto entry = entryCodes ? entryCodes->EntryCodeData(text) : nullptr;
        lines << (count > 0 ? QStringLiteral("【未入力】 [") : QStringLiteral("【過入力】 [")) + text
                     + QStringLiteral("] ") + (entry ? entry->ClubName : QString()) + u' '
                     + (entry ? CbasGeneral::RemoveSpaces(entry->RunnerFullName) : QString());
    }
    return lines;
}
