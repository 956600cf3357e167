#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Acts on the modal windows a test opens, as the operator would: each step
// runs once the active modal window is of its kind, in turn. A step that
// never finds its window is dropped after a while, so a test fails rather
// than hangs.
class ModalSteps {
public:
    template<typename Window>
    void then(std::function<void(Window*)> step)
    {
        m_steps.append([step](QWidget* modal) {
            auto* window = qobject_cast<Window*>(modal);
            if (!window)
                return false;
            step(window);
            return true;
        });
        if (m_steps.size() == 1)
            arm();
    }
    // Answers the next message box with the button, noting its title and text.
    void answer(QMessageBox::StandardButton button)
    {
        then<QMessageBox>([this, button](QMessageBox* box) {
            seen << box->windowTitle() + u'|' + box->text();
            box->button(button)->click();
        });
    }
    int left() const { return int(m_steps.size()); }
    QStringList seen;

private:
    void arm()
    {
        QTimer::singleShot(0, &m_context, [this] { run(); });
    }
    void run()
    {
        if (m_steps.isEmpty())
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            m_tries = 0;
            auto step = m_steps.first();
            m_steps.removeFirst();
            if (!step(modal)) {
                m_steps.prepend(step);
            } else {
                if (!m_steps.isEmpty())
                    arm();
                return;
            }
        }
        if (++m_tries > 20000) {
            m_steps.clear();
            return;
        }
        arm();
    }

    QList<std::function<bool(QWidget*)>> m_steps;
    int m_tries = 0;
    QObject m_context;
};

// Clicks the file dialog's accepting button, Save or Open as its mode has.
inline void clickAccept(QFileDialog* dialog)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QAbstractButton* ok = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)
                                                              : box->button(QDialogButtonBox::Open);
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
}
