#include "frmListReading.h"

#include "TextWindowFit.h"
#include "WindowFront.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char AnswerableProperty[] = "answerableBesideListQuestion";

// What an open question holds back: the operator's input goes to the
// question and to the windows that may be read and closed beside it (the
// error and note windows) only, so that no menu of the program opens the
// folder again meanwhile. That it stands in front is the modal windows'
// rule (WindowFront).
class ListReadingFront : public QObject {
public:
    explicit ListReadingFront(QWidget* question) : m_question(question) { qApp->installEventFilter(this); }
    ~ListReadingFront() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
            break;
        case QEvent::Close:
            if (!event->spontaneous())
                return false;
            break;
        default: return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !m_question)
            return false;
        QWidget* window = widget->window();
        return window != m_question && !m_question->isAncestorOf(window)
               && !window->property(AnswerableProperty).toBool();
    }

private:
    QPointer<QWidget> m_question;
};

// What the judgement made of the list, and what the operator is asked.
QString finding(const EventFolder::ListQuestion& question, const QString& name)
{
    const QString ask = QStringLiteral("保存したときの読み方を選んでください。");
    switch (question.verdict) {
    case ListEncoding::Verdict::Utf8:
        return QStringLiteral("%1 は UTF-8 で保存されているようです（シフトJIS（コードページ 932）として読むと文字化けします）。")
                   .arg(name)
               + ask;
    case ListEncoding::Verdict::Joined:
        return QStringLiteral("%1 にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっているようです"
                              "（文字コードの違う二つのファイルをつなげると、こうなります）。")
                   .arg(name)
               + ask;
    case ListEncoding::Verdict::Cp932:
    case ListEncoding::Verdict::Unsure: break;
    }
    return QStringLiteral("%1 をシフトJIS（コードページ 932）と UTF-8 のどちらで保存したかを判定できません。").arg(name) + ask;
}

} // namespace

frmListReading::frmListReading(const EventFolder::ListQuestion& question, QWidget* parent) : QDialog(parent)
{
    const QString name = QFileInfo(question.path).fileName();
    setWindowTitle(QStringLiteral("%1 の読み方").arg(name));
    build(QStringLiteral("%1\n%2\n\n").arg(finding(question, name), QDir::toNativeSeparators(question.path))
          + EventFolder::LinesBothWays(question.lines)
          + QStringLiteral("\n選んだ読み方で BOM 付きの UTF-16LE に書き直して読み込みます。"
                           "元のファイルは %1 として同じフォルダに残します。\n"
                           "「読み込まない」を選ぶと、このファイルは読み込みません。")
                .arg(QFileInfo(question.keptAs).fileName()));
    for (qsizetype n = 0; n < question.readings.size(); ++n) {
        QPushButton* button =
            addButton(EventFolder::ReadingCaption(question.readings.at(n)), QStringLiteral("cmdReading%1").arg(n));
        connect(button, &QPushButton::clicked, this, [this, n] {
            m_chosen = n;
            accept();
        });
    }
    QPushButton* cancel = addButton(QStringLiteral("読み込まない"), QStringLiteral("cmdCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The likelier reading is offered first, but taken only by a click:
    // Enter alone must not rewrite a list.
    cancel->setDefault(true);
    TextWindowFit::Fit(*this, *m_text1);
    // Modal to its owner's windows; the rest of the program waits for the
    // answer through what the question holds back, which leaves the error
    // windows to be read and closed.
    m_question = true;
    setWindowModality(Qt::WindowModal);
    // It stands in front of the program's windows, the main window and
    // those kept above alike, until it is answered.
    WindowFront::Watch();
}

frmListReading::~frmListReading() = default;

void frmListReading::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_question && !m_front) {
        m_front = std::make_unique<ListReadingFront>(this);
        raise();
        activateWindow();
    }
}

void frmListReading::hideEvent(QHideEvent* event)
{
    // Hidden by the window system (its desktop minimised, say), the question
    // is still open: the program still waits for its answer.
    if (m_front && !event->spontaneous())
        m_front.reset();
    QDialog::hideEvent(event);
}

void frmListReading::SetAnswerable(QWidget* window)
{
    window->setProperty(AnswerableProperty, true);
}

frmListReading::frmListReading(const QString& title, const QString& refusal, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    build(refusal);
    QPushButton* close = addButton(QStringLiteral("閉じる"), QStringLiteral("cmdClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    TextWindowFit::Fit(*this, *m_text1);
}

void frmListReading::build(const QString& text)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    m_text1->setPlainText(text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text1, 1);
}

QPushButton* frmListReading::addButton(const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    static_cast<QVBoxLayout*>(layout())->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

EventFolder::ChooseReading frmListReading::Chooser(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    return [owner](const EventFolder::ListQuestion& question) -> std::optional<qsizetype> {
        frmListReading window(question, owner);
        window.exec();
        return window.chosen();
    };
}

void frmListReading::ShowRefusal(const QString& title, const QString& refusal, QWidget* parent)
{
    frmListReading window(title, refusal, parent);
    window.exec();
}
