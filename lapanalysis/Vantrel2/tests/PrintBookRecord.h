#pragma once

#include <common/print/CclsPrintBook.h>
#include <lapanalysis/Vantrel2/Vantrel2Controls.h>

#include <QMap>
#include <QString>

#include <vector>

// What a print book recorded, as the printed-output tests look at it.
namespace PrintRecord {

struct Item {
    int page = 0; // from 1
    CclsPrintBookLine line;
};

inline std::vector<Item> items(const CclsPrintBook& book)
{
    std::vector<Item> out;
    const auto& pages = book.Pages();
    for (int p = 1; p <= pages.count(); ++p) {
        const auto& page = pages.item(p);
        for (int i = 1; i <= page.count(); ++i)
            out.push_back({p, page.item(i)});
    }
    return out;
}

inline std::vector<Item> texts(const CclsPrintBook& book, const QString& text)
{
    std::vector<Item> out;
    for (const Item& item : items(book))
        if (item.line.PrintObjectMode == 0 && item.line.TextExpression == text)
            out.push_back(item);
    return out;
}

// The first text of that expression; a default item (page 0) when none.
inline Item text(const CclsPrintBook& book, const QString& expression)
{
    const auto found = texts(book, expression);
    return found.empty() ? Item{} : found.front();
}

// Pages that hold at least one item.
inline int usedPages(const CclsPrintBook& book)
{
    int used = 0;
    const auto& pages = book.Pages();
    for (int p = 1; p <= pages.count(); ++p)
        if (!pages.item(p).isEmpty())
            ++used;
    return used;
}

// Settings of the data folder kept in memory; other folders read defaults.
class Settings : public Vantrel2::_clsConfigControl {
public:
    void ChangeFolder(const QString&) override {}
    QString Value(int configFolder, const QString& item, const QString& defaultValue) const override
    {
        if (configFolder != Vantrel2::VN_CONFIG_FOLDER_DATA)
            return defaultValue;
        return values.value(item.toUpper(), defaultValue);
    }
    void SetValue(int, const QString& item, const QString&, const QString& newValue) override
    {
        values.insert(item.toUpper(), newValue);
    }

    QMap<QString, QString> values;
};

} // namespace PrintRecord
