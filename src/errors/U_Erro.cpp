/*
 * Builds and runs the error dialog F_Erro. Translate turns a caught exception into text with
 * errorText, then either hands an accounting-posting error to the inconsistency window or queues
 * the message for showing. Queued errors are shown one at a time, modally. Each shows the
 * database's wording for the technical text, and the technical text is kept in sMensagemTecnica
 * for the clipboard report. For a posting error the inconsistencies are recorded, listed if there
 * are any, and then always reset, and a reset failure is merged into any earlier failure. The
 * pictures are painted in code, and every signal handler runs under guard, so exceptions end in
 * the application's handler.
 */
#include "errors/U_Erro.h"

#include "db/Error.h"
#include "db/Query.h"
#include "errors/ErrorBranch.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "frame/Application.h"
#include "ui/FormLook.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>

namespace fin081 {

TF_Erro* F_Erro = nullptr;

namespace {

// The database cannot word this one: its message function needs the session that is gone.
// The connection is the host's, so only the host can connect again.
const char* const kConnectionLost =
    "A conexão com o banco de dados foi perdida. Feche o relatório e conecte-se novamente ao sistema "
    "antes de tentar outra vez.";

// Only the library's Error type can report a lost session; any other exception counts as not lost.
bool connectionLost(const std::exception& error) {
    const auto* e = dynamic_cast<const Error*>(&error);
    return e && e->connectionLost();
}

// Background: white card with a blue band down the left and a thin frame.
QPixmap backgroundPicture() {
    // One pixel taller than the dialog's fixed 208; the label scales it to fit because of
    // setScaledContents.
    QPixmap pm(479, 209);
    pm.fill(Qt::white);
    QPainter p(&pm);
    // The gradient runs left to right across the 150-pixel band, from dark to lighter blue.
    QLinearGradient band(0, 0, 150, 0);
    band.setColorAt(0, QColor(22, 58, 120));
    band.setColorAt(1, QColor(70, 120, 190));
    p.fillRect(0, 0, 150, 209, band);
    p.setPen(QColor(22, 58, 120));
    p.drawRect(0, 0, 478, 208);
    p.setPen(QColor(255, 255, 255, 200));
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 150, 150, 40), Qt::AlignCenter, QStringLiteral("Kaldo"));
    return pm;
}

// Icon: a red disc with an exclamation mark.
QPixmap iconPicture() {
    // The disc is 42 wide at offset 3, so its centre is x=24; the bar (21+6/2) and the dot
    // (20.5+7/2) sit on that same x.
    QPixmap pm(48, 49);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(200, 40, 40));
    p.setPen(QPen(QColor(140, 20, 20), 2));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(21, 10, 6, 22), 3, 3);
    p.drawEllipse(QRectF(20.5, 35, 7, 7));
    return pm;
}
} // namespace

// Frameless, so the painted card is the whole window; every child is placed in fixed pixels over
// it.
TF_Erro::TF_Erro(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setFont(ui::formFont());
    ui::fillBackground(this, Qt::white);

    // Created first so that the later children stack above the background.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(backgroundPicture());
    Image1->setScaledContents(true);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(iconPicture());
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(ui::formFont());
    ui::setColor(Memo1, QPalette::Text, ui::navy());
    ui::setColor(Memo1, QPalette::Base, Qt::white);
    // A custom policy makes right-click emit customContextMenuRequested, and PopupMenu1 then
    // replaces the editor's default menu.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setFont(ui::formFont(true));
    SpeedButton1->setStyleSheet(QStringLiteral("QPushButton { color: navy; }"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    // The key as the keyboard names it; Qt would write "Return".
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar\tEnter"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Return is the main keyboard's key and Enter is the keypad's; both close the dialog.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Fechar1->setShortcutContext(Qt::WindowShortcut);
    addAction(Fechar1); // Enter closes the dialog even while the menu is not open

    // guard sends any exception to the application's handler instead of letting it cross Qt's
    // event loop.
    connect(SpeedButton1, &QPushButton::clicked, this, guard(this, [this] { SpeedButton1Click(); }));
    connect(Fechar1, &QAction::triggered, this, guard(this, [this] { SpeedButton1Click(); }));
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            guard(this, [this] { Copiarinformaestcnicas1Click(); }));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            guard(this, [this](const QPoint& at) { PopupMenu1->popup(Memo1->mapToGlobal(at)); }));
}

// accept ends the exec in showOne, which lets the loop in translateAndShow go on to the next
// pending error.
void TF_Erro::SpeedButton1Click() {
    accept();
}

// Each line, the last one included, ends in CRLF. With memo "X" and technical text "Y" the result
// is the header, X, an empty line, the second header and Y, each followed by \r\n. A multi-line
// memo keeps its own line breaks inside the second line.
QString TF_Erro::technicalReport() const {
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QGuiApplication::clipboard()->setText(technicalReport());
}

// The lost-session flag is read from the exception object, because the message text alone cannot
// tell it. Posting errors never reach the queue.
void TF_Erro::Translate(QObject*, const std::exception& error) {
    const QString message = errorText(error);
    if (isAccountingPostingError(message))
        listInconsistencies();
    else
        translateAndShow({message, connectionLost(error)});
}

// The error is always queued first. exec runs a nested event loop, so an error raised while error
// A is shown arrives here as B while the dialog is visible. B only waits in pending_, and the loop
// below shows it once A closes.
void TF_Erro::translateAndShow(const Shown& error) {
    pending_.append(error);
    // Raised while the dialog is open (from an event it let through): shown once it closes,
    // never by changing the texts under the user's eyes.
    if (isVisible())
        return;
    // If showOne throws (a failing lookup in userMessage), the errors behind it are dropped;
    // otherwise a later error would first replay the leftovers.
    auto dropOnFailure = qScopeGuard([this] { pending_.clear(); });
    while (!pending_.isEmpty())
        showOne(pending_.takeFirst());
    dropOnFailure.dismiss();
}

// The technical text is stored before the lookup. The dialog is centred: with an available area of
// 1920x1040 the centre is (960,520), and rect().center() of 479x208 is (239,103), so it moves to
// (721,417).
void TF_Erro::showOne(const Shown& error) {
    sMensagemTecnica = error.message;
    // On a lost session the database is not asked, because its query needs that session.
    Memo1->setPlainText(error.connectionLost ? QString::fromUtf8(kConnectionLost)
                                             : userMessage(error.message));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    exec();
}

// Runs the dialect's errorMessage statement with the technical text as parameter "1" and reads
// field "mensagem" of the first row. No row gives an empty string, which leaves the memo blank.
// Errors other than a lost connection propagate to translateAndShow's caller.
QString TF_Erro::userMessage(const QString& message) {
    try {
        db::Query q(db::kDataBaseAlias);
        q.setText(q.dialect().errorMessage);
        q.param(QStringLiteral("1")).setString(message);
        q.open();
        return q.isEmpty() ? QString() : q.field(QStringLiteral("mensagem")).asString();
    } catch (const Error& e) {
        if (!e.connectionLost())
            throw;
        return QString::fromUtf8(kConnectionLost); // the session went with the error being shown
    }
}

// The recording statement runs in its own block, so its query is gone before the window opens. If
// it fails, the error propagates at once and no reset is run.
void TF_Erro::listInconsistencies() {
    {
        db::Query q(db::kDataBaseAlias);
        q.setText(q.dialect().recordInconsistencies);
        q.exec();
    }
    std::exception_ptr failure;
    try {
        F_ProcessarContabilizacaoInconsistencia =
            TApplication::instance()->createForm<TF_ProcessarContabilizacaoInconsistencia>();
        db::Query& list = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        // Closing first makes open run the statement again, so it sees the rows just recorded.
        list.close();
        list.open();
        // With no rows the window is never shown and the user hears nothing of this error.
        if (!list.isEmpty())
            F_ProcessarContabilizacaoInconsistencia->exec();
    } catch (...) {
        // Captured rather than handled, so the window is deleted and the reset runs before it
        // propagates.
        failure = std::current_exception();
    }
    // Whatever happened: the window goes, and the recorded inconsistencies are reset.
    if (F_ProcessarContabilizacaoInconsistencia)
        F_ProcessarContabilizacaoInconsistencia->deleteLater();
    resetInconsistencies(failure);
    if (failure)
        std::rethrow_exception(failure);
}

// A reset failure with no earlier failure propagates as it is.
void TF_Erro::resetInconsistencies(const std::exception_ptr& failure) {
    try {
        db::Query q(db::kDataBaseAlias);
        q.setText(q.dialect().resetInconsistencies);
        q.exec();
    } catch (const std::exception& resetError) {
        if (!failure)
            throw;
        // The first failure is what the user must hear of; the reset's goes with it.
        try {
            // Rethrowing is the way to get the object back out of the exception_ptr. A failure
            // that is not a std::exception matches no handler here and propagates unchanged,
            // without the reset's text.
            std::rethrow_exception(failure);
        } catch (const std::exception& original) {
            // For example, "first" and "second" become "first\r\nAo zerar as inconsistências:
            // second".
            const QString text = errorText(original) + QStringLiteral("\r\nAo zerar as inconsistências: ") +
                                 errorText(resetError);
            const auto* e = dynamic_cast<const Error*>(&original);
            // A database error keeps its native code and text, so the handler still sees a
            // database error; any other kind becomes a plain Error.
            if (e && e->kind() == Error::Kind::Database)
                throw Error::database(text, e->nativeCode(), e->nativeText());
            throw Error(text);
        }
    }
}

} // namespace fin081
