#pragma once

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

// Picks an entry of a view's drop-down list as the commentator does: the
// list focused, the entry reached with the arrow keys.
inline void pick(QWidget* view, const char* list, const QString& text)
{
    auto* box = view->findChild<QComboBox*>(QString::fromLatin1(list));
    ASSERT_TRUE(box);
    const int target = box->findText(text);
    ASSERT_GE(target, 0) << text.toStdString();
    box->setFocus();
    if (box->currentIndex() > target)
        box->setCurrentIndex(-1);
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    ASSERT_EQ(box->currentText(), text);
}

// Lets posted events and deferred deletes run.
inline void settle()
{
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
