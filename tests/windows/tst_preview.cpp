// The preview window driven from the keyboard, over a report of numbered pages.
#include "db/Error.h"
#include "engine/PageSource.h"
#include "frame/Application.h"
#include "support/ModalAnswer.h"
#include "support/Paths.h"
#include "ui/ReportViewer.h"
#include "ui/SpeedButton.h"
#include "windows/NumEdit.h"
#include "windows/U_Preview.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <stdexcept>

using namespace fin081;

namespace {
// Pages that say their number (A4 unless told), made one at a time. Its first `failures`
// preparations after `failAfter` good ones fail, as a report whose database is unreachable.
class NumberedPages : public engine::PageSource {
public:
    explicit NumberedPages(int total, int failures = 0, QSizeF size = {210, 297})
        : total_(total)
        , failures_(failures)
        , size_(size) {}
    QSizeF pageSize() const override { return size_; }
    bool preparePage(int n) override {
        failIfAsked();
        makeUpTo(qMin(n, total_));
        return n <= total_;
    }
    int prepareAll() override {
        failIfAsked();
        makeUpTo(total_);
        return total_;
    }
    int pageCount() const override { return made_; }
    bool complete() const override { return made_ == total_; }
    void paintPage(int n, QPainter& p) const override {
        if (paintFailures > 0) {
            --paintFailures;
            throw std::runtime_error("página perdida");
        }
        QFont f("Liberation Sans");
        f.setPixelSize(8); // millimetres: the painter is in mm
        p.setFont(f);
        p.drawText(QRectF(20, 20, 170, 20), QStringLiteral("Página %1").arg(n));
        p.drawRect(QRectF(10, 10, size_.width() - 20, size_.height() - 20));
    }
    void cancel() override {}

    int failAfter = 0;
    // Each page made, as a report's progress: the preview processes events there.
    std::function<void(int made)> onPage;
    // Paintings that fail next, as a page that must be made again from a dead database.
    mutable int paintFailures = 0;

private:
    void failIfAsked() {
        if (failAfter > 0) {
            --failAfter;
            return;
        }
        if (failures_ > 0) {
            --failures_;
            throw std::runtime_error("servidor indisponível");
        }
    }
    void makeUpTo(int n) {
        while (made_ < n) {
            ++made_;
            if (onPage)
                onPage(made_);
        }
    }
    int total_;
    int failures_;
    QSizeF size_;
    int made_ = 0;
};
// Counts the paint events where it is installed.
class PaintCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Whether a line edit has room for the whole text: the room its style leaves for text, less
// the two pixels a line edit keeps on each side.
bool showsWhole(QLineEdit* box, const QString& text) {
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.rect = box->rect();
    frame.lineWidth =
        box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
    const QRect room = box->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &frame, box)
                           .marginsRemoved(box->textMargins());
    return box->fontMetrics().horizontalAdvance(text) <= room.width() - 4;
}

// Keeps the focus from arriving where it is installed.
class DropFocusIn : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::FocusIn; }
};
} // namespace

class TestPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<TApplication> app;

    // Runs steps inside the modal preview of a report of `pages` pages, then closes it.
    void preview(int pages, const std::function<void(TF_Preview*)>& steps, std::function<void()> print = {}) {
        NumberedPages report(pages);
        preview(report, steps, std::move(print));
    }

    void preview(NumberedPages& report, const std::function<void(TF_Preview*)>& steps,
                 std::function<void()> print = {}) {
        auto* w = app->createForm<TF_Preview>();
        F_Preview = w;
        // The report starts when the page box takes the focus, once the window is active.
        test::ModalAnswer answer([w](QWidget*) { return w->Executed; },
                                 [&](QWidget*) {
                                     steps(w);
                                     if (w->isVisible())
                                         w->close();
                                 });
        w->Execute(report, [&] {
            if (print)
                print();
        });
        QVERIFY(answer.answered());
        delete w;
    }

    static void keys(TF_Preview* w, const QList<QKeyCombination>& ks) {
        for (QKeyCombination k : ks)
            QTest::keyClick(w->NumEdit1, k.key(), k.keyboardModifiers());
    }

    // Chooses a zoom item as a user does: opens the list with a click, walks to the item
    // with the arrow keys and takes it with Enter.
    static void chooseZoom(TF_Preview* w, int item) {
        QComboBox* zoom = w->AdrockComboBox1;
        QTest::mouseClick(zoom, Qt::LeftButton);
        QAbstractItemView* list = zoom->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < item; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(zoom->currentIndex(), item);
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        app = std::make_unique<TApplication>();
    }

    void opensOnTheFirstPageAtPageWidth() {
        preview(5, [](TF_Preview* w) {
            // The platform reports the window's state after showing it, later on a busy machine.
            QTRY_VERIFY(w->isMaximized());
            QCOMPARE(w->windowTitle(), QString("Visualização"));
            QCOMPARE(QApplication::focusWidget(), w->NumEdit1);
            QVERIFY(w->Executed);
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            QCOMPARE(w->NumEdit1->Value(), 1.0);
            QCOMPARE(w->AdrockComboBox1->currentIndex(), 0);
            QCOMPARE(w->ppViewer1->zoomSetting(), ui::ReportViewer::ZoomSetting::PageWidth);
            QVERIFY(w->L_Status->text().startsWith("Página 1 de "));
            w->grab().save(test::besideTheProgram("preview.png"));
        });
    }

    // The report is generated once the window is shown, also when the page box never
    // receives the focus (on some platforms the window is never activated, which is what
    // puts the focus there).
    void generatesWhenShownWithoutThePageBoxFocused() {
        NumberedPages report(3);
        auto* w = app->createForm<TF_Preview>();
        DropFocusIn unfocused;
        w->NumEdit1->installEventFilter(&unfocused);
        test::ModalAnswer answer([&](QWidget*) {
            const auto closing = qScopeGuard([w] { w->close(); });
            QTRY_COMPARE(w->ppViewer1->absolutePageNo(), 1);
            QVERIFY(w->Executed);
            QCOMPARE(w->L_Status->text(), QString("Página 1 de 1+"));
        });
        w->Execute(report, {});
        QVERIFY(answer.answered());
        delete w;
    }

    // A report that fails before its first page has nothing to show: the error reaches the
    // application's handler over the preview, and the preview closes.
    void aReportThatFailsAtOnceClosesThePreview() {
        NumberedPages report(5, 1);
        auto* w = app->createForm<TF_Preview>();
        QStringList errors;
        bool shownAtError = false;
        app->setOnException([&](QObject*, const std::exception& e) {
            errors << QString::fromUtf8(e.what());
            shownAtError = w->isVisible();
        });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        bool leftOpen = false;
        test::ModalAnswer answer([&](QWidget*) { return !errors.isEmpty(); },
                                 [&](QWidget* shown) {
                                     leftOpen = shown == w;
                                     shown->close();
                                 });
        w->Execute(report, {});
        QCOMPARE(errors, QStringList{"servidor indisponível"});
        QVERIFY(shownAtError);
        QVERIFY(!leftOpen);
        QVERIFY(!w->isVisible());
        delete w;
    }

    // A page after the first that fails leaves the pages shown; the next paging key, button or
    // page box action makes the report again and does its own work.
    void aFailedPageIsTriedAgain_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("page");
        QTest::newRow("Ctrl+End") << "Ctrl+End" << 5;
        QTest::newRow("page typed and Enter") << "3 Enter" << 3;
        QTest::newRow("next page button") << "SpeedButton5" << 2;
    }

    void aFailedPageIsTriedAgain() {
        QFETCH(QString, action);
        NumberedPages report(5, 1);
        report.failAfter = 1; // the first page
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        preview(report, [&](TF_Preview* w) {
            keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)});
            QCOMPARE(errors, QStringList{"servidor indisponível"});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            QVERIFY(w->isVisible());
            QCOMPARE(w->L_Status->text(), QString("Página 1 de 1+ (falha ao gerar o relatório)"));
            if (action == "Ctrl+End") {
                keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)});
            } else if (action == "3 Enter") {
                w->NumEdit1->selectAll();
                QTest::keyClicks(w->NumEdit1, "3");
                keys(w, {Qt::Key_Return});
            } else {
                QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
            }
            QTEST(w->ppViewer1->absolutePageNo(), "page");
            QTEST(int(w->NumEdit1->Value()), "page");
            QVERIFY(w->L_Status->text().startsWith("Página "));
            QVERIFY(!w->L_Status->text().contains("falha"));
            QCOMPARE(errors.size(), 1);
        });
    }

    // Drawing the page again (the view resized) may have to make it again: a failure there
    // reaches the application's handler, and the status line says so.
    void aPageThatFailsToRedrawReachesTheHandler() {
        NumberedPages report(3);
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        preview(report, [&](TF_Preview* w) {
            report.paintFailures = 1;
            w->ppViewer1->resize(w->ppViewer1->width() - 100, w->ppViewer1->height());
            QCOMPARE(errors, QStringList{"página perdida"});
            QCOMPARE(w->L_Status->text(), QString("Página 1 de 1+ (falha ao gerar o relatório)"));
            QVERIFY(w->isVisible());
            keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_Home)}); // draws it again
            QVERIFY(!w->ppViewer1->renderedPage().isNull());
            QCOMPARE(w->L_Status->text(), QString("Página 1 de 1+"));
        });
    }

    // The window is drawn before the report starts (a database that keeps it waiting would
    // leave it undrawn meanwhile), and a wait cursor shows while pages are made.
    void pagesAreMadeUnderAWaitCursorOnceTheWindowIsDrawn() {
        NumberedPages report(3);
        auto* w = app->createForm<TF_Preview>();
        PaintCount painted;
        w->ppViewer1->viewport()->installEventFilter(&painted);
        QList<int> paintsAtPage;
        QList<bool> waitCursorAtPage;
        report.onPage = [&](int) {
            paintsAtPage << painted.count;
            const QCursor* cursor = QApplication::overrideCursor();
            waitCursorAtPage << (cursor && cursor->shape() == Qt::WaitCursor);
        };
        bool waitCursorAfter = true;
        test::ModalAnswer answer([w](QWidget*) { return w->ppViewer1->absolutePageNo() == 1; },
                                 [&](QWidget*) {
                                     keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)});
                                     waitCursorAfter = QApplication::overrideCursor() != nullptr;
                                     w->close();
                                 });
        w->Execute(report, {});
        QVERIFY(answer.answered());
        delete w;
        QCOMPARE(waitCursorAtPage, QList<bool>({true, true, true}));
        QVERIFY(!waitCursorAfter);
        QVERIFY2(paintsAtPage.value(0) > 0, "the first page was made before the window was drawn");
    }

    // Esc first closes an open zoom list, keeping the choice; the next Esc closes the window.
    // The list closes as it sees the key, so the window's Esc shortcut must not see it too.
    void escClosesAnOpenZoomListFirst_data() {
        QTest::addColumn<bool>("throughTheWindowSystem");
        QTest::newRow("to the list") << false;
        QTest::newRow("through the window system") << true;
    }

    void escClosesAnOpenZoomListFirst() {
        QFETCH(bool, throughTheWindowSystem);
        preview(2, [&](TF_Preview* w) {
            QComboBox* zoom = w->AdrockComboBox1;
            QTest::mouseClick(zoom, Qt::LeftButton);
            QAbstractItemView* list = zoom->view();
            QTRY_VERIFY(list->isVisible());
            QTest::keyClick(list, Qt::Key_Down);
            if (throughTheWindowSystem)
                QTest::keyClick(list->window()->windowHandle(), Qt::Key_Escape);
            else
                QTest::keyClick(list, Qt::Key_Escape);
            QTRY_VERIFY(!list->isVisible());
            QVERIFY(w->isVisible());
            QCOMPARE(zoom->currentIndex(), 0);
            if (throughTheWindowSystem)
                return; // offscreen, the window's next key does not arrive this way
            QTest::keyClick(zoom, Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
    }

    // Paging while Ctrl+End still makes the pages: the user's last command is what shows
    // once the pages are made.
    void lastPagingCommandWins_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("page");
        QTest::newRow("first page button") << "SpeedButton3" << 1;
        QTest::newRow("page typed and Enter") << "4 Enter" << 4;
        QTest::newRow("previous page button") << "SpeedButton4" << 1;
    }

    void lastPagingCommandWins() {
        QFETCH(QString, command);
        QFETCH(int, page);
        NumberedPages report(20);
        TF_Preview* shown = nullptr;
        report.onPage = [&](int made) {
            if (shown)
                shown->ppViewer1->showProgress(made);
            QCoreApplication::processEvents();
        };
        bool commanded = false;
        preview(report, [&](TF_Preview* w) {
            shown = w;
            QTimer::singleShot(0, w, [&, w] {
                commanded = true;
                if (command == "4 Enter") {
                    w->NumEdit1->selectAll();
                    QTest::keyClicks(w->NumEdit1, "4");
                    keys(w, {Qt::Key_Return});
                } else {
                    QTest::mouseClick(w->findChild<QToolButton*>(command), Qt::LeftButton);
                }
            });
            keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)});
            QVERIFY(commanded);
            QCOMPARE(w->ppViewer1->absolutePageNo(), page);
            QCOMPARE(int(w->NumEdit1->Value()), page);
            QCOMPARE(w->L_Status->text(), QString("Página %1 de 20").arg(page));
        });
    }

    // The page box shows the whole number of any page, as typed and as shown, beside the
    // paging buttons.
    void pageBoxShowsWholeNumbers_data() {
        QTest::addColumn<int>("pages");
        QTest::newRow("1.622") << 1622;
        QTest::newRow("3.159") << 3159;
        QTest::newRow("12.345") << 12345;
    }

    void pageBoxShowsWholeNumbers() {
        QFETCH(int, pages);
        preview(pages, [&](TF_Preview* w) {
            TNumEdit* box = w->NumEdit1;
            keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)});
            QCOMPARE(w->ppViewer1->absolutePageNo(), pages);
            QCOMPARE(box->Value(), double(pages));
            QVERIFY2(showsWhole(box, box->NumberText(pages)), qPrintable(box->NumberText(pages)));
            QVERIFY2(showsWhole(box, box->FixedText(pages)), qPrintable(box->FixedText(pages)));
            box->selectAll();
            QTest::keyClicks(box, QString::number(pages - 1));
            keys(w, {Qt::Key_Return});
            QCOMPARE(w->ppViewer1->absolutePageNo(), pages - 1);
            // Nothing overlaps in the paging group.
            const QList<QWidget*> row{w->SpeedButton3, w->SpeedButton4, box, w->SpeedButton5,
                                      w->SpeedButton6};
            for (int i = 0; i < row.size(); ++i) {
                QVERIFY(w->Panel2->rect().contains(row[i]->geometry()));
                if (i > 0)
                    QVERIFY(row[i - 1]->geometry().right() < row[i]->geometry().left());
            }
            QVERIFY(w->Panel2->geometry().right() < w->Panel3->geometry().left());
        });
    }

    // The zoom box shows each of its items whole, clear of its arrow.
    void zoomBoxShowsItsItemsWhole() {
        preview(1, [](TF_Preview* w) {
            QComboBox* zoom = w->AdrockComboBox1;
            QStyleOptionComboBox option;
            option.initFrom(zoom);
            option.editable = false;
            option.frame = true;
            const QRect field = zoom->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                              QStyle::SC_ComboBoxEditField, zoom);
            for (int i = 0; i < zoom->count(); ++i)
                QVERIFY2(zoom->fontMetrics().horizontalAdvance(zoom->itemText(i)) <= field.width() - 2,
                         qPrintable(zoom->itemText(i)));
            QVERIFY(w->Panel3->rect().contains(zoom->geometry()));
            QVERIFY(w->Panel4->rect().contains(w->Panel3->geometry()));
        });
    }

    void typedPageAndEnter() {
        preview(5, [](TF_Preview* w) {
            w->NumEdit1->selectAll();
            QTest::keyClicks(w->NumEdit1, "3");
            keys(w, {Qt::Key_Return});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 3);
            QCOMPARE(QApplication::focusWidget(), w->NumEdit1);
            QCOMPARE(w->L_Status->text(), QString("Página 3 de 3+"));
        });
    }

    // A number beyond any page (set, as the box's width takes no such number typed) is
    // refused with its text; the page stays.
    void aPageNumberBeyondAnyPageIsRefused() {
        QStringList errors;
        app->setOnException([&](QObject*, const std::exception& e) {
            QVERIFY(dynamic_cast<const Error*>(&e));
            errors << QString::fromUtf8(e.what());
        });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        preview(5, [&](TF_Preview* w) {
            w->NumEdit1->setValue(99999999999.0);
            keys(w, {Qt::Key_Return});
            QCOMPARE(errors, QStringList{"'99999999999' não é um número de página válido"});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
        });
    }

    void pageKeysTurnPagesAtTheEnds() {
        preview(5, [](TF_Preview* w) {
            QScrollBar* v = w->ppViewer1->verticalScrollBar();
            QVERIFY2(w->ppViewer1->verticalRange() > w->ppViewer1->clientHeight(), "the page must not fit");
            const int bottom = w->ppViewer1->verticalRange() - w->ppViewer1->clientHeight();
            keys(w, {Qt::Key_PageDown});
            QCOMPARE(v->value(), qMin(bottom, 10 * v->singleStep()));
            keys(w, {Qt::Key_End});
            QCOMPARE(v->value(), bottom);
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            keys(w, {Qt::Key_PageDown}); // at the bottom: the top of the next page
            QCOMPARE(w->ppViewer1->absolutePageNo(), 2);
            QCOMPARE(v->value(), 0);
            QCOMPARE(w->NumEdit1->Value(), 2.0);
            keys(w, {Qt::Key_PageUp}); // at the top: the bottom of the previous page
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            QCOMPARE(v->value(), bottom);
            keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 5);
            QCOMPARE(w->L_Status->text(), QString("Página 5 de 5"));
            keys(w, {QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Home)});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 5); // not exactly Ctrl: scrolls only
            QCOMPARE(v->value(), 0);
            keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_Home)});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
        });
    }

    // A page that fits the view whole: Page Down turns to the next page, Page Up to the
    // previous one; the arrow keys have nothing to scroll.
    void pageDownTurnsAPageThatFits_data() {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<int>("zoomItem");
        QTest::newRow("a landscape strip at page width") << QSizeF(297, 105) << 0;
        QTest::newRow("a whole A4 page") << QSizeF(210, 297) << 1;
    }

    void pageDownTurnsAPageThatFits() {
        QFETCH(QSizeF, size);
        QFETCH(int, zoomItem);
        NumberedPages report(3, 0, size);
        preview(report, [&](TF_Preview* w) {
            if (zoomItem != 0)
                chooseZoom(w, zoomItem);
            QCOMPARE(QApplication::focusWidget(), w->NumEdit1);
            QVERIFY2(w->ppViewer1->verticalRange() < w->ppViewer1->clientHeight(), "the page must fit");
            keys(w, {Qt::Key_PageDown});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 2);
            QCOMPARE(w->NumEdit1->Value(), 2.0);
            keys(w, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 2);
            QCOMPARE(w->ppViewer1->horizontalScrollBar()->value(), 0); // nothing to scroll
            QCOMPARE(w->ppViewer1->verticalScrollBar()->value(), 0);
            keys(w, {Qt::Key_PageUp}); // at position 0: the previous page
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            keys(w, {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageDown});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 3);
        });
    }

    // At 150 % the page overflows both ways. The arrow keys move a bar by its increment
    // (20 pixels) and stop at its ends; Home and End reach the ends; the page stays.
    // Positions: pixels, "end" (the bottom or the right end) or "end-20".
    void arrowKeysScroll_data() {
        QTest::addColumn<QList<int>>("pressed");
        QTest::addColumn<QString>("horizontal");
        QTest::addColumn<QString>("vertical");
        QTest::newRow("down") << QList<int>{Qt::Key_Down} << "0"
                              << "20";
        QTest::newRow("down twice, up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << "0"
                                        << "20";
        QTest::newRow("right") << QList<int>{Qt::Key_Right} << "20"
                               << "0";
        QTest::newRow("right twice, left") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left} << "20"
                                           << "0";
        QTest::newRow("up at the top") << QList<int>{Qt::Key_Up} << "0"
                                       << "0";
        QTest::newRow("left at the left end") << QList<int>{Qt::Key_Left} << "0"
                                              << "0";
        QTest::newRow("up from the bottom") << QList<int>{Qt::Key_End, Qt::Key_Up} << "0"
                                            << "end-20";
        QTest::newRow("down at the bottom") << QList<int>{Qt::Key_End, Qt::Key_Down} << "0"
                                            << "end";
        QTest::newRow("right to the right end") << QList<int>(100, Qt::Key_Right) << "end"
                                                << "0";
        QTest::newRow("left from the right end")
            << (QList<int>(100, Qt::Key_Right) << Qt::Key_Left) << "end-20"
            << "0";
        QTest::newRow("home after scrolling") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Home} << "0"
                                              << "0";
    }

    void arrowKeysScroll() {
        QFETCH(QList<int>, pressed);
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        preview(2, [&](TF_Preview* w) {
            chooseZoom(w, 8); // 150%
            QScrollBar* h = w->ppViewer1->horizontalScrollBar();
            QScrollBar* v = w->ppViewer1->verticalScrollBar();
            QCOMPARE(h->singleStep(), 20);
            QCOMPARE(v->singleStep(), 20);
            const int right = w->ppViewer1->horizontalRange() - w->ppViewer1->clientWidth();
            const int bottom = w->ppViewer1->verticalRange() - w->ppViewer1->clientHeight();
            QVERIFY2(right > 100 && bottom > 100, "the page must overflow both ways");
            auto position = [](const QString& expected, int end) {
                if (expected.startsWith("end"))
                    return end + expected.mid(3).toInt();
                return expected.toInt();
            };
            for (int key : pressed)
                QTest::keyClick(w->NumEdit1, Qt::Key(key));
            QCOMPARE(h->value(), position(horizontal, right));
            QCOMPARE(v->value(), position(vertical, bottom));
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            QCOMPARE(QApplication::focusWidget(), w->NumEdit1);
        });
    }

    void zoomItems_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("percent"); // 0: a fitting setting
        QTest::newRow("Tamanho Normal") << 2 << 100;
        QTest::newRow("10%") << 3 << 10;
        QTest::newRow("150%") << 8 << 150;
    }

    void zoomItems() {
        QFETCH(int, item);
        QFETCH(int, percent);
        preview(1, [&](TF_Preview* w) {
            chooseZoom(w, item);
            QCOMPARE(w->ppViewer1->zoomSetting(), ui::ReportViewer::ZoomSetting::Percentage);
            QCOMPARE(w->ppViewer1->zoomPercentage(), percent);
        });
    }

    // Every choice returns the focus to the page box, also the item already shown.
    void choosingAZoomItemReturnsToThePageBox_data() {
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<int>("setting"); // ZoomSetting
        QTest::newRow("the current item") << QList<int>{0} << int(ui::ReportViewer::ZoomSetting::PageWidth);
        QTest::newRow("another, then again")
            << QList<int>{1, 1} << int(ui::ReportViewer::ZoomSetting::WholePage);
    }

    void choosingAZoomItemReturnsToThePageBox() {
        QFETCH(QList<int>, items);
        preview(2, [&](TF_Preview* w) {
            for (int item : items) {
                chooseZoom(w, item);
                QCOMPARE(QApplication::focusWidget(), w->NumEdit1);
            }
            QTEST(int(w->ppViewer1->zoomSetting()), "setting");
            keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)}); // the keys work at once
            QCOMPARE(w->ppViewer1->absolutePageNo(), 2);
        });
    }

    void menuShortcuts() {
        int printed = 0;
        preview(
            2,
            [](TF_Preview* w) {
                QTest::keyClick(w->NumEdit1, Qt::Key_P, Qt::ControlModifier);
                QTest::keyClick(w->NumEdit1, Qt::Key_Z, Qt::ControlModifier);
                QCOMPARE(QApplication::focusWidget(), w->AdrockComboBox1);
                QTest::keyClick(w->AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
                QCOMPARE(QApplication::focusWidget(), w->NumEdit1);
                QTest::keyClick(w->NumEdit1, Qt::Key_Escape);
                QVERIFY(!w->isVisible());
            },
            [&] { ++printed; });
        QCOMPARE(printed, 1);
    }

    // Events are processed while a print runs: a print request meanwhile is ignored. Once
    // the print is over, also by an error, printing works again.
    void printRequestWhilePrintingIsIgnored_data() {
        QTest::addColumn<QString>("request");
        QTest::newRow("Ctrl+P") << "Ctrl+P";
        QTest::newRow("Imprime button") << "B_Imprime";
    }

    void printRequestWhilePrintingIsIgnored() {
        QFETCH(QString, request);
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        TF_Preview* shown = nullptr;
        auto requestPrint = [&] {
            if (request == "Ctrl+P")
                QTest::keyClick(shown->NumEdit1, Qt::Key_P, Qt::ControlModifier);
            else
                QTest::mouseClick(shown->B_Imprime, Qt::LeftButton);
        };
        int prints = 0;
        preview(
            2,
            [&](TF_Preview* w) {
                shown = w;
                requestPrint();
                QCOMPARE(prints, 1);
                requestPrint(); // fails
                QCOMPARE(prints, 2);
                QCOMPARE(errors, QStringList{"impressora desligada"});
                requestPrint();
                QCOMPARE(prints, 3);
            },
            [&] {
                ++prints;
                if (prints == 1)
                    requestPrint(); // while printing
                if (prints == 2)
                    throw std::runtime_error("impressora desligada");
            });
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
