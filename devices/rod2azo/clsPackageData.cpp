/*
 * Cuts a fixed-column line into fields, its first character choosing which columns are read and
 * which fields get placeholders. A failure returns midway: fields set before it hold the new
 * line's values, later ones still the previous line's.
 */
#include "clsPackageData.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

namespace {

// Characters start to start + length - 1 of the line, counted from 1; a
// short line gives what it has.
QString part(const QString& line, int start, int length)
{
    // mid() counts from 0, hence the - 1: start 10 with length 6 takes indexes 9 to 14.
    return line.mid(start - 1, length);
}

QString unreadable(const QString& what, const QString& text)
{
    return QStringLiteral("パッケージの%1を読めません: 「%2」").arg(what, text);
}

} // namespace

Status clsPackageData::setPackageData(const QString& line)
{
    m_packageData = line;
    m_packageType = line.left(1);

    const auto readTime = [&]() -> Status {
        const QString minutes = part(line, 10, 6);
        m_timeDataString = CbasGeneral::ParseTimeText(minutes, true, QStringLiteral("hh:nn:ss"));
        const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(m_timeDataString);
        if (!time)
            return Status::failure(unreadable(QStringLiteral("時刻"), minutes));
        m_timeDataValue = *time;
        // Unlike the time, the milliseconds have no failure path; whatever number the helper
        // returns is stored.
        m_msec = NumberText::leadingWholeNumber(part(line, 17, 3));
        m_bunchNo = 0;
        m_totalNo = 0;
        return Status::success();
    };

    if (m_packageType == QLatin1String("A")) {
        m_startNo = part(line, 4, 6);
        return readTime();
    }
    if (m_packageType == QLatin1String("B")) {
        m_startNo = part(line, 4, 6);
        m_timeDataString = QStringLiteral("--:--:--");
        m_timeDataValue = TimeValue();
        m_msec = 0;
        m_bunchNo = 0;
        m_totalNo = 0;
        return Status::success();
    }
    if (m_packageType == QLatin1String("C")) {
        m_startNo = QStringLiteral("------");
        return readTime();
    }
    if (m_packageType == QLatin1String("D")) {
        m_startNo = QStringLiteral("******");
        m_timeDataString = QStringLiteral("********");
        m_timeDataValue = TimeValue();
        m_msec = 0;
        // In "D  0012 0034" the bunch text is "0012" and the total text "0034".
        const QString bunch = part(line, 4, 4);
        const std::optional<qint32> bunchNo = NumberText::toWholeNumber(bunch);
        if (!bunchNo)
            return Status::failure(unreadable(QStringLiteral("Bunch 番号"), bunch));
        // Stored before the total is checked, so an unreadable total still leaves the new bunch
        // number behind.
        m_bunchNo = *bunchNo;
        const QString total = part(line, 9, 4);
        const std::optional<qint32> totalNo = NumberText::toWholeNumber(total);
        if (!totalNo)
            return Status::failure(unreadable(QStringLiteral("総数"), total));
        m_totalNo = *totalNo;
        return Status::success();
    }
    // An unknown type or an empty line also succeeds, with start number, time and numbers left
    // from the previous line.
    return Status::success();
}
