#pragma once

#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsMainData_p.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/main/clsVezuvuDataSystem_p.h>

#include <common/CbasGeneral.h>
#include <common/TimeValue.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Failing comparisons of times print as clock texts.
inline void PrintTo(const TimeValue& value, std::ostream* os)
{
    *os << (value < TimeValue() ? "-" : "") << CbasGeneral::FormatTime(value, "h:nn:ss").toStdString() << " ("
        << value.milliseconds() << " ms)";
}

inline TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

// An event in a data system of its own, with the classes M21 and W21 and a
// few helpers to add runners and give them results.
class DataFixture : public ::testing::Test {
protected:
    DataFixture()
    {
        mainData.AddClass("M21");
        mainData.AddClass("W21");
    }

    clsRunnerDataPrivate& addRunner(qint32 id, const QString& className = "M21", TimeValue start = hms(10, 0, 0),
                                    qint32 ecard = 0)
    {
        mainData.AddRunner(id, className, start, ecard, QStringLiteral("名前%1").arg(id), "なまえ", 30, "クラブ",
                           mdePreEntry);
        return *mainData.runner(id);
    }

    clsClassDataPrivate& classNamed(const QString& name) { return *mainData.classAt(mainData.ClassIndex(name)); }
    clsVezuvuDataSystemPrivate& dataSystemPrivate() { return *mainData.dataSystem(); }

    // Every MainDataStatusChange the data library raises, as "item=value".
    QStringList& recordStatusChanges()
    {
        m_receiver = dataSystem.NewReceiver("test");
        QObject::connect(m_receiver.get(), &clsMainDataEventReceiver::MainDataStatusChange,
                         [this](const QString& item, const QString& value) { m_statusChanges << item + "=" + value; });
        return m_statusChanges;
    }

    clsVezuvuDataSystem dataSystem;
    clsMainDataPrivate& mainData = clsMainDataPrivate::get(dataSystem.MainDataObject());

private:
    std::shared_ptr<clsMainDataEventReceiver> m_receiver;
    QStringList m_statusChanges;
};
