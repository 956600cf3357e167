#pragma once

#include <system/error/clsVezuvuErrorSystem.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

// An error object whose windows are recorded as they are put on screen; they
// are shown modeless, so no test waits for an operator. Windows still open
// at the end are closed.
class ErrorWindows : public ::testing::Test {
protected:
    struct Shown {
        QPointer<QWidget> window;
        bool modal = false;
        QWidget* owner = nullptr;
    };

    void SetUp() override
    {
        m_main->show();
        m_error->setMainFormObject(m_main.get());
        m_error->setWindowPresenter([this](QWidget* window, bool modal, QWidget* owner) {
            m_shown.push_back({window, modal, owner});
            window->setParent(owner, window->windowFlags());
            window->show();
        });
    }
    void TearDown() override
    {
        for (const Shown& shown : m_shown)
            if (shown.window)
                delete shown.window.data();
    }

    static QString textOf(QWidget* window)
    {
        auto* box = window ? window->findChild<QPlainTextEdit*>(QStringLiteral("Text1")) : nullptr;
        return box ? box->toPlainText() : QStringLiteral("<no window>");
    }
    QString lastText() const { return m_shown.empty() ? QStringLiteral("<nothing shown>") : textOf(m_shown.back().window); }

    std::unique_ptr<QWidget> m_main = std::make_unique<QWidget>();
    std::unique_ptr<clsVezuvuErrorSystem> m_error = std::make_unique<clsVezuvuErrorSystem>();
    std::vector<Shown> m_shown;
};
