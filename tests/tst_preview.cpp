// The preview window driven from the keyboard, over a report of numbered pages.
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
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <stdexcept>

using namespace fin081;

namespace {
// A4 pages that say their number, made one at a time.
// Its first `failures` preparations fail, as a report whose database is unreachable.
class NumberedPages : public ui::PageSource {
public:
    explicit NumberedPages(int total, int failures = 0)
        : total_(total)
        , failures_(failures) {}
    QSizeF pageSize() const override { return {210, 297}; }
    bool preparePage(int n) override {
        failIfAsked();
        made_ = qMax(made_, qMin(n, total_));
        return n <= total_;
    }
    int prepareAll() override {
        failIfAsked();
        return made_ = total_;
    }
    int pageCount() const override { return made_; }
    bool complete() const override { return made_ == total_; }
    void paintPage(int n, QPainter& p) const override {
        QFont f("Liberation Sans");
        f.setPixelSize(8); // millimetres: the painter is in mm
        p.setFont(f);
        p.drawText(QRectF(20, 20, 170, 20), QStringLiteral("Página %1").arg(n));
        p.drawRect(QRectF(10, 10, 190, 277));
    }
    void cancel() override {}

private:
    void failIfAsked() {
        if (failures_ > 0) {
            --failures_;
            throw std::runtime_error("servidor indisponível");
        }
    }
    int total_;
    int failures_;
    int made_ = 0;
};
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

    // A generation that failed when the window opened is tried again by the next paging key,
    // button or page box action, which then does its own work.
    void failedGenerationIsTriedAgain_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("page");
        QTest::newRow("Page Down") << "PageDown" << 1;
        QTest::newRow("Ctrl+End") << "Ctrl+End" << 5;
        QTest::newRow("page typed and Enter") << "3 Enter" << 3;
        QTest::newRow("next page button") << "SpeedButton5" << 2;
    }

    void failedGenerationIsTriedAgain() {
        QFETCH(QString, action);
        NumberedPages report(5, 1);
        QStringList errors;
        app->setOnException(
            [&](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
        const auto restore = qScopeGuard([this] { app->setOnException(nullptr); });
        auto* w = app->createForm<TF_Preview>();
        test::ModalAnswer answer([&](QWidget*) {
            const auto closing = qScopeGuard([w] { w->close(); });
            QTRY_COMPARE(errors, QStringList{"servidor indisponível"});
            QVERIFY(!w->Executed);
            QCOMPARE(w->ppViewer1->absolutePageNo(), 0);
            if (action == "PageDown") {
                keys(w, {Qt::Key_PageDown});
            } else if (action == "Ctrl+End") {
                keys(w, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)});
            } else if (action == "3 Enter") {
                w->NumEdit1->selectAll();
                QTest::keyClicks(w->NumEdit1, "3");
                keys(w, {Qt::Key_Return});
            } else {
                QTest::mouseClick(w->SpeedButton5, Qt::LeftButton);
            }
            QTEST(w->ppViewer1->absolutePageNo(), "page");
            QVERIFY(w->Executed);
            QTEST(int(w->NumEdit1->Value()), "page");
            QCOMPARE(errors.size(), 1);
        });
        w->Execute(report, {});
        QVERIFY(answer.answered());
        delete w;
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

    void wholePageFits() {
        preview(3, [](TF_Preview* w) {
            chooseZoom(w, 1);                                   // "Página Inteira"
            QCOMPARE(QApplication::focusWidget(), w->NumEdit1); // back in the page box
            QVERIFY(w->ppViewer1->verticalRange() < w->ppViewer1->clientHeight());
            keys(w, {Qt::Key_PageDown}); // the bottom is negative: no page turn
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            keys(w, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down});
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
            QCOMPARE(w->ppViewer1->horizontalScrollBar()->value(), 0); // nothing to scroll
            QCOMPARE(w->ppViewer1->verticalScrollBar()->value(), 0);
            w->ppViewer1->gotoPage(2);
            keys(w, {Qt::Key_PageUp}); // at position 0: the previous page
            QCOMPARE(w->ppViewer1->absolutePageNo(), 1);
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
