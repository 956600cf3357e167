#pragma once

#include <system/client/frmLogin.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/SourceTree.h>
#include <tests/support/SystemTempScope.h>
#include <tests/support/TestFiles.h>

#include <QComboBox>
#include <QDir>
#include <QList>
#include <QPushButton>

#include <gtest/gtest.h>

// The folders an organiser meets while trying the sample beside events of
// their own (the test keeps a configuration store of its own), each holding
// the sample event: the own event in a lasting place, stored as the event
// folder; a copy in the system's temporary folder, as the run command makes
// it; and a second lasting event. Each is absolute and ends in "/".
class OrganiserFolders {
public:
    OrganiserFolders()
    {
        own = event(QStringLiteral("Events/20261115 - 市民大会"));
        copy = event(QStringLiteral("SystemTemp/tmp.Sample01/sample-event"));
        other = event(QStringLiteral("Events/20261122 - 練習会"));
        clsVezuvuConfigSystem().setValue(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"), own);
    }

    // A folder chosen to be served again and the event folder stored after
    // it: the copy leaves the own event stored, another lasting event takes
    // its place.
    struct Choice {
        const char* name;
        QString chosen;
        QString stored;
    };
    QList<Choice> choices() const
    {
        return {{"the copy in the temporary folder again", copy, own}, {"another lasting event", other, other}};
    }

    // The event folder as stored now.
    QString stored() const
    {
        return clsVezuvuConfigSystem().Value(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"));
    }

    QString own;
    QString copy;
    QString other;

private:
    // A copy of the sample event.
    QString event(const QString& relative) const
    {
        const QString folder = m_root.file(relative) + u'/';
        const QDir sample(SourceTree::path(QStringLiteral("examples/sample-event")));
        for (const QString& name : sample.entryList(QDir::Files))
            TestFiles::writeBytes(folder + name, TestFiles::readBytes(sample.filePath(name)));
        return folder;
    }

    TestFiles::TempFolder m_root;
    SystemTempScope m_systemTemp{m_root.file(QStringLiteral("SystemTemp"))};
};

// Answers an open login dialog of a server line with the folder, as the
// operator does: 接続 on the folder it offers, or else the folder's
// Change.dat picked through "その他 ..." at the foot of the opened list first.
inline void ConnectLoginTo(frmLogin& login, const QString& folder)
{
    auto* folders = login.findChild<QComboBox*>(QStringLiteral("cboDataFolder"));
    ASSERT_NE(folders, nullptr);
    if (folders->currentData().toString() != folder) {
        login.setFileChooser([folder](const QString&, const QString&, const QString&) {
            return folder + QStringLiteral("Change.dat");
        });
        folders->showPopup();
        folders->hidePopup();
        const int other = folders->count() - 1;
        ASSERT_EQ(folders->itemData(other).toString(), QString()) << "その他 ... ends the list";
        folders->setCurrentIndex(other);
        emit folders->activated(other);
        ASSERT_EQ(folders->currentData().toString(), folder);
    }
    login.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
}
