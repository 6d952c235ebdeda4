/*
 * Builds and runs a report preview window: a toolbar with exit and print buttons, a paging group
 * around a TNumEdit page box, a zoom list, a ReportViewer and a status line, plus a context menu
 * whose actions carry window shortcuts. Execute takes the caller's PageSource and print handler,
 * runs the window modally and detaches both when it returns. The report is not made at once: the
 * viewer's first paint schedules startGeneration, and any paging action, page entry or paging key
 * before that calls generate, which hands the source to the viewer once per showing. Page changes
 * write back into the page box and widen the groups to fit its digits, and the event filter sends
 * the box's keys to NumEdit1KeyDown and settles shortcut conflicts.
 */
#include "windows/U_Preview.h"

#include "db/Error.h"
#include "engine/PageSource.h"
#include "frame/Application.h"
#include "ui/FormLook.h"
#include "ui/Glyphs.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/NumEdit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace fin081 {

// A QPointer becomes null once the object it points to is destroyed.
QPointer<TF_Preview> F_Preview;

namespace {
// The zoom list: a fitting setting, or a percentage.
struct ZoomItem {
    // The text shown in the list. AdrockComboBox1Change matches the list by index, so the order of
    // this array is the order of the list.
    const char* text;
    ui::ReportViewer::ZoomSetting setting;
    // Used only when setting is Percentage; the fitting settings carry 0.
    int percentage;
};
// Item 0, the page-width fit, is what FormShow selects at each showing.
constexpr ZoomItem kZoomItems[] = {
    {"Largura da Página", ui::ReportViewer::ZoomSetting::PageWidth, 0},
    {"Página Inteira", ui::ReportViewer::ZoomSetting::WholePage, 0},
    {"Tamanho Normal", ui::ReportViewer::ZoomSetting::Percentage, 100},
    {"10%", ui::ReportViewer::ZoomSetting::Percentage, 10},
    {"25%", ui::ReportViewer::ZoomSetting::Percentage, 25},
    {"50%", ui::ReportViewer::ZoomSetting::Percentage, 50},
    {"75%", ui::ReportViewer::ZoomSetting::Percentage, 75},
    {"100%", ui::ReportViewer::ZoomSetting::Percentage, 100},
    {"150%", ui::ReportViewer::ZoomSetting::Percentage, 150},
};

// The toolbar: its border line at the bottom only.
class ToolBarStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Replaces the widget's own painting with a bevel along its bottom edge.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        ui::paintBottomBevel(p, rect());
    }
};

// A sunken panel for the paging and zoom groups; placeGroups later resizes these panels to their
// contents.
QFrame* loweredGroup(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(geometry);
    return f;
}

// A label coloured through its palette and sized to its text at the given point.
QLabel* navyLabel(QWidget* parent, const QString& name, const QString& text, QPoint at) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    ui::setColor(l, QPalette::WindowText, ui::navy());
    l->move(at);
    l->adjustSize();
    return l;
}

QToolButton* glyphButton(QWidget* parent, const QString& name, const QString& hint, Qt::ArrowType arrow,
                         QPoint at, bool toEnd) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    // The button never takes the focus, so a click leaves it in the page box.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    b->setArrowType(arrow);
    // A bar beside the arrow marks first and last.
    if (toEnd)
        b->setText(arrow == Qt::LeftArrow ? QStringLiteral("|◀") : QStringLiteral("▶|"));
    // The first and last buttons show only their text, the bar and arrow, instead of the plain
    // arrow.
    if (toEnd)
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setGeometry(QRect(at, QSize(25, 25)));
    return b;
}
} // namespace

TF_Preview::TF_Preview(QWidget* owner)
    : ui::TForm(owner) {
    setObjectName(QStringLiteral("F_Preview"));
    setWindowTitle(QStringLiteral("Visualização"));
    setBorderStyle(true, ui::biSystemMenu | ui::biMinimize | ui::biMaximize);
    ui::applyFormLook(this, palette().color(QPalette::WindowText));
    // This is the client size before the layout; Execute maximises the window anyway.
    setClientSize(979, 692);

    // The toolbar is built first because the connections below use its buttons, page box and zoom
    // list.
    buildToolBar();

    ppViewer1 = new ui::ReportViewer(clientArea());
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFont(ui::formFont(true));
    L_Status->move(11, 2);
    L_Status->setMinimumWidth(600);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(Panel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is also added to the form, so its shortcut works with the menu closed, within
    // this window only.
    auto item = [this](const QString& name, const QString& caption, const QKeySequence& key) {
        auto* a = new QAction(caption, this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        PopupMenu1->addAction(a);
        return a;
    };
    Imprime1 =
        item(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Irparapgina1 = item(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    // Esc is Sair1's shortcut, so Esc anywhere in the window closes it through B_Sair, except
    // where eventFilter keeps it for the open zoom list.
    Sair1 = item(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));

    connect(B_Sair, &QAbstractButton::clicked, this, guard(this, [this] { B_SairClick(B_Sair); }));
    connect(B_Imprime, &QAbstractButton::clicked, this, guard(this, [this] { B_ImprimeClick(B_Imprime); }));
    // The menu's print and exit click the buttons, so both paths run the same handler, including
    // B_ImprimeClick's check against a second print.
    connect(Imprime1, &QAction::triggered, this, guard(this, [this] { B_Imprime->click(); }));
    // Ctrl+G and Ctrl+Z only move the focus: to the page box to type a page, or to the zoom list.
    connect(Irparapgina1, &QAction::triggered, this, guard(this, [this] { NumEdit1->setFocus(); }));
    connect(Zoom1, &QAction::triggered, this, guard(this, [this] { AdrockComboBox1->setFocus(); }));
    connect(Sair1, &QAction::triggered, this, guard(this, [this] { B_Sair->click(); }));
    // A paging action before the report started starts it.
    connect(SpeedButton3, &QToolButton::clicked, this, guard(this, [this] {
                generate();
                ppViewer1->firstPage();
            }));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(this, [this] {
                generate();
                ppViewer1->priorPage();
            }));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(this, [this] {
                generate();
                ppViewer1->nextPage();
            }));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(this, [this] {
                generate();
                ppViewer1->lastPage();
            }));
    // TNumEdit raises these only on real focus changes. Entering may start the report, and leaving
    // goes to the typed page.
    connect(NumEdit1, &TNumEdit::OnEnter, this, guard(this, [this] { NumEdit1Enter(NumEdit1); }));
    connect(NumEdit1, &TNumEdit::OnExit, this, guard(this, [this] { NumEdit1Exit(NumEdit1); }));
    // Every choice, the current item too: the focus goes back to the page box each time.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            guard(this, [this] { AdrockComboBox1Change(AdrockComboBox1); }));
    connect(ppViewer1, &ui::ReportViewer::pageChanged, this,
            guard(this, [this] { ppViewer1PageChange(ppViewer1); }));
    connect(ppViewer1, &ui::ReportViewer::statusChanged, this,
            guard(this, [this] { ppViewer1StatusChange(ppViewer1); }));
    // Filters the page box's keys and shortcut overrides, the viewer's first paint and Esc in the
    // open zoom list, all in eventFilter.
    NumEdit1->installEventFilter(this);
    ppViewer1->viewport()->installEventFilter(this);
    AdrockComboBox1->view()->installEventFilter(this);

    // The page box comes first: it takes the focus when the window opens.
    setTabOrder(NumEdit1, AdrockComboBox1);
}

TF_Preview::~TF_Preview() = default;

// Lays out the toolbar at fixed pixel positions: exit and print buttons 65 wide, a spacer frame,
// and Panel4 holding the paging group Panel2 and the zoom group Panel3.
void TF_Preview::buildToolBar() {
    ToolBar1 = new ToolBarStrip(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    setTopPanel(ToolBar1);

    auto button = [this](const QString& name, const QString& caption, const QString& hint, ui::Glyph glyph,
                         int left) {
        auto* b = new ui::TSpeedButton(ToolBar1);
        b->setObjectName(name);
        b->setText(caption);
        b->setHint(hint);
        b->setGlyph(glyph);
        b->setFixedSize(65, 50);
        b->move(left, 2);
        return b;
    };
    B_Sair = button(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                    ui::Glyph::Exit, 0);
    B_Imprime = button(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                       QStringLiteral("Imprimir o relatório"), ui::Glyph::Print, 65);
    ToolButton7 = new QFrame(ToolBar1);
    ToolButton7->setObjectName(QStringLiteral("ToolButton7"));
    ToolButton7->setGeometry(130, 2, 8, 50);

    Panel4 = new QWidget(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(138, 2, 543, 50);

    Panel2 = loweredGroup(Panel4, QStringLiteral("Panel2"), QRect(0, 0, 155, 49));
    Label2 = navyLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("Paginação"), {53, 2});
    SpeedButton3 = glyphButton(Panel2, QStringLiteral("SpeedButton3"), QStringLiteral("Primeira página"),
                               Qt::LeftArrow, {7, 20}, true);
    SpeedButton4 = glyphButton(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("Página anterior"),
                               Qt::LeftArrow, {34, 20}, false);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setGeometry(61, 19, 34, 24);
    NumEdit1->setAlignment(TNumEdit::taCenter);
    // With no decimals a separator key is refused, so only whole page numbers can be typed. Group
    // separators still show for large numbers while the box is unfocused.
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setFont(ui::formFont(true, 13));
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    SpeedButton5 = glyphButton(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("Próxima página"),
                               Qt::RightArrow, {98, 20}, false);
    SpeedButton6 = glyphButton(Panel2, QStringLiteral("SpeedButton6"), QStringLiteral("Última página"),
                               Qt::RightArrow, {125, 20}, true);

    Panel3 = loweredGroup(Panel4, QStringLiteral("Panel3"), QRect(158, 0, 138, 49));
    Label3 = navyLabel(Panel3, QStringLiteral("Label3"), QStringLiteral("Zoom"), {51, 3});
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setGeometry(7, 21, 124, 22);
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The items follow kZoomItems order, so the combo index is the array index.
    for (const ZoomItem& zoom : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(zoom.text));
    // Sizes the groups for at least five digits before any page count is known.
    placeGroups(1);
}

// Widens the page box so that the wider of 99999 and the page number, with group separators,
// passes TNumEdit's fits test. The buttons and groups behind it then move. The box never gets
// narrower than it is.
void TF_Preview::placeGroups(int pages) {
    // The room the box's style leaves for text (a line edit keeps two pixels each side).
    QStyleOptionFrame frame;
    frame.initFrom(NumEdit1);
    frame.rect = NumEdit1->rect();
    frame.lineWidth = NumEdit1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, NumEdit1);
    const QRect contents = NumEdit1->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &frame, NumEdit1)
                               .marginsRemoved(NumEdit1->textMargins());
    // sides is the width not left to text: the whole width less the contents width less TNumEdit's
    // inset of 2 pixels each side. A 34-pixel box with 28-pixel contents leaves 24 for text, so
    // sides is 10.
    const int sides = NumEdit1->width() - (contents.width() - 4);
    const int digits = NumEdit1->fontMetrics().horizontalAdvance(NumEdit1->NumberText(qMax(99999, pages)));
    // fits needs the text narrower than the area, hence one pixel more than the digits: 40-pixel
    // digits with sides of 10 make a 51-pixel box, leaving an area of 41.
    const int box = qMax(NumEdit1->width(), digits + sides + 1); // the box takes what fits, less one pixel
    if (box != NumEdit1->width())
        NumEdit1->resize(box, NumEdit1->height());
    SpeedButton5->move(NumEdit1->x() + NumEdit1->width() + 3, SpeedButton5->y());
    SpeedButton6->move(SpeedButton5->x() + 27, SpeedButton6->y());
    Panel2->resize(SpeedButton6->x() + SpeedButton6->width() + 5, Panel2->height());
    // Each label stays centred over its group by moving half the growth from its designed place:
    // 53 in a 155-pixel group, 51 in a 138-pixel group.
    Label2->move(53 + (Panel2->width() - 155) / 2, Label2->y());

    // The zoom list keeps at least its designed 124 pixels, and more if its longest item needs
    // them.
    const int zoom = qMax(124, AdrockComboBox1->sizeHint().width());
    AdrockComboBox1->resize(zoom, AdrockComboBox1->height());
    Panel3->setGeometry(Panel2->width() + 3, 0, AdrockComboBox1->x() + zoom + 7, Panel3->height());
    Label3->move(51 + (Panel3->width() - 138) / 2, Label3->y());
}

void TF_Preview::Execute(engine::PageSource& report, std::function<void()> print) {
    // The report stays the caller's; this pointer is only what generate hands to the viewer.
    report_ = &report;
    ppViewer1->setPrintHandler(std::move(print));
    // The report is the caller's: let go of it however the showing ends.
    const auto letGo = qScopeGuard([this] {
        ppViewer1->setSource(nullptr);
        ppViewer1->setPrintHandler({});
        report_ = nullptr;
    });
    setWindowState(windowState() | Qt::WindowMaximized);
    // exec blocks until the window closes. The scope guard then detaches the source and the
    // handler, also when exec ends in an exception.
    exec();
}

void TF_Preview::FormShow(QObject*) {
    // Resets the per-showing state. The blocker keeps the combo's signals quiet while the index
    // returns to page width.
    Executed = false;
    started_ = false;
    painted_ = false;
    const QSignalBlocker quiet(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    ppViewer1->setZoomSetting(ui::ReportViewer::ZoomSetting::PageWidth);
}

void TF_Preview::NumEdit1Enter(QObject*) {
    // Entering the page box starts the report only after the viewer was painted; before that, the
    // paint filter starts it.
    if (painted_)
        startGeneration();
}

void TF_Preview::startGeneration() {
    // Runs once per showing and only while the window is visible.
    if (started_ || !isVisible())
        return;
    started_ = true;
    guarded(this, [this] {
        // Started once the window is drawn: a database that makes the first statement wait
        // blocks everything, under a wait cursor (gone before an error shows).
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The cursor is restored however generate ends, also when it throws.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        generate();
    });
    // With report_ set, Executed only stays false when setSource threw, so the window closes
    // instead of showing an empty viewer.
    if (!Executed && report_ && isVisible())
        close(); // no first page: nothing to show
}

void TF_Preview::generate() {
    // Hands the report to the viewer once per showing.
    if (Executed || !report_)
        return;
    started_ = true;
    // Set first: a key pressed while the first page is made does not start it again.
    Executed = true;
    try {
        ppViewer1->setSource(report_);
    } catch (...) {
        // Clearing the flag lets a later action try again; the error still goes on to the caller.
        Executed = false;
        throw;
    }
}

void TF_Preview::NumEdit1Exit(QObject*) {
    // The value goes through text with up to 15 significant digits, so a page too large for int,
    // written as "1e+20" for example, fails toInt and raises Error with that text.
    const QString text = QString::number(NumEdit1->Value(), 'g', 15);
    bool ok = false;
    const int page = text.toInt(&ok);
    if (!ok)
        throw Error(QStringLiteral("'%1' não é um número de página válido").arg(text));
    generate(); // before the report started; showing page 1 puts 1 in the box, so read it first
    ppViewer1->gotoPage(page);
}

// Paging keys typed in the page box scroll the viewer or turn its pages, and eventFilter still
// passes the key on to the box afterwards. PageUp and PageDown scroll ten single steps, and turn
// the page only at the top or the bottom.
void TF_Preview::NumEdit1KeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift) {
    QScrollBar* vertical = ppViewer1->verticalScrollBar();
    QScrollBar* horizontal = ppViewer1->horizontalScrollBar();
    // The bottom may be negative when the whole page fits; the position never is.
    auto bottom = [this] { return ppViewer1->verticalRange() - ppViewer1->clientHeight(); };
    // Exactly Ctrl: Ctrl+Shift+End scrolls instead of paging. eventFilter has already removed the
    // keypad flag.
    const bool ctrlOnly = Shift == Qt::ControlModifier;
    const int pagingKeys[] = {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,   Qt::Key_Home,
                              Qt::Key_Left,   Qt::Key_Up,       Qt::Key_Right, Qt::Key_Down};
    if (std::find(std::begin(pagingKeys), std::end(pagingKeys), Key) != std::end(pagingKeys))
        generate(); // before the report started, paging starts it
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the typed page without leaving the box.
        NumEdit1Exit(Sender);
        break;
    case Qt::Key_PageUp:
        // At the top, PageUp shows the prior page scrolled to its bottom, so reading upward
        // continues where that page ends.
        if (vertical->value() == 0) {
            ppViewer1->priorPage();
            vertical->setValue(bottom());
        } else {
            vertical->setValue(vertical->value() - 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_PageDown:
        // At the bottom, or the whole page fits (the bottom is then negative): the next page.
        if (vertical->value() >= bottom()) {
            ppViewer1->nextPage();
            vertical->setValue(0);
        } else {
            vertical->setValue(vertical->value() + 10 * vertical->singleStep());
        }
        break;
    case Qt::Key_End:
        if (ctrlOnly)
            ppViewer1->lastPage();
        else
            vertical->setValue(bottom());
        break;
    case Qt::Key_Home:
        if (ctrlOnly)
            ppViewer1->firstPage();
        else
            vertical->setValue(0);
        break;
    case Qt::Key_Left:
        horizontal->setValue(horizontal->value() - horizontal->singleStep());
        break;
    case Qt::Key_Up:
        vertical->setValue(vertical->value() - vertical->singleStep());
        break;
    case Qt::Key_Right:
        horizontal->setValue(horizontal->value() + horizontal->singleStep());
        break;
    case Qt::Key_Down:
        vertical->setValue(vertical->value() + vertical->singleStep());
        break;
    default:
        break;
    }
}

void TF_Preview::ppViewer1PageChange(QObject*) {
    // The box is widened for the page number before the number is written into it, so it fits.
    placeGroups(ppViewer1->absolutePageNo());
    NumEdit1->setValue(ppViewer1->absolutePageNo());
}

void TF_Preview::ppViewer1StatusChange(QObject*) {
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::AdrockComboBox1Change(QObject*) {
    const int item = AdrockComboBox1->currentIndex();
    // The index maps straight into kZoomItems; with no item (-1), the focus still returns to the
    // page box.
    if (item >= 0 && item < int(std::size(kZoomItems))) {
        const ZoomItem& zoom = kZoomItems[item];
        if (zoom.setting == ui::ReportViewer::ZoomSetting::Percentage)
            ppViewer1->setZoomPercentage(zoom.percentage);
        else
            ppViewer1->setZoomSetting(zoom.setting);
    }
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick(QObject*) {
    // Events are processed while the pages are made: a request meanwhile is ignored.
    if (printing_)
        return;
    printing_ = true;
    const auto done = qScopeGuard([this] { printing_ = false; });
    // The guard clears the flag when print returns or throws.
    ppViewer1->print();
}

void TF_Preview::B_SairClick(QObject*) {
    close();
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    // The report starts once the window is drawn, whether or not it is activated (which
    // focuses the page box).
    if (watched == ppViewer1->viewport() && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // Only the first paint counts. The zero-delay timer starts the report after the paint, not
        // inside it.
        QTimer::singleShot(0, this, guard(this, [this] { startGeneration(); }));
    }
    // An open zoom list takes its own Esc, before the window's shortcut (it closes the list
    // as it sees the key, and would let the shortcut close the window too).
    if (watched == AdrockComboBox1->view() && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    // The menu's Ctrl+Z is the zoom list's, not the box's undo.
    if (watched == NumEdit1 && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->keyCombination() == QKeyCombination(Qt::CTRL | Qt::Key_Z)) {
        // Ignoring the override leaves Ctrl+Z to the window's Zoom1 shortcut, and returning true
        // keeps QLineEdit from taking it as undo.
        event->ignore();
        return true;
    }
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Removing the keypad flag makes keypad arrows and Enter count as the main keys, and lets
        // Ctrl alone still match.
        guarded(this, [&] { NumEdit1KeyDown(NumEdit1, key->key(), key->modifiers() & ~Qt::KeypadModifier); });
    }
    return ui::TForm::eventFilter(watched, event); // the key goes on to the box
}

void TF_Preview::closeEvent(QCloseEvent* event) {
    // Closing cancels a report that is still being made in the viewer before the window closes.
    if (engine::PageSource* source = ppViewer1->source())
        source->cancel();
    ui::TForm::closeEvent(event);
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event) {
    // The context menu opens wherever the form receives the event, at the pointer's screen
    // position.
    PopupMenu1->popup(event->globalPos());
}

} // namespace fin081
