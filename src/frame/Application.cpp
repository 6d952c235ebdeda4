#include "frame/Application.h"

#include "db/Error.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <algorithm>
#include <utility>

namespace fin081 {

namespace {
TApplication* current = nullptr;
}

// The one translator the library puts on the application object. It answers from the
// library's translators, newest first, then from Qt's own translation, and only while the
// window in use is the library's, so a host's windows keep the host's texts.
class TApplication::ScopedTranslator : public QTranslator {
public:
    explicit ScopedTranslator(const TApplication& owner)
        : owner_(owner) {}
    ~ScopedTranslator() override { setInstalled(false); }

    QList<QPointer<QTranslator>> library;
    std::unique_ptr<QTranslator> qt;

    void update() { setInstalled(!library.isEmpty() || qt); }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        if (!owner_.inScope())
            return {};
        for (auto t = library.crbegin(); t != library.crend(); ++t) {
            if (!*t)
                continue;
            QString text = (*t)->translate(context, sourceText, disambiguation, n);
            if (!text.isNull())
                return text;
        }
        // The system's reasons for a failed read or write stay in the words the messages
        // around them use (the host's command line prints them too).
        if (!qt || qstrcmp(context, "QIODevice") == 0)
            return {};
        return qt->translate(context, sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

private:
    void setInstalled(bool installed) {
        if (installed == installed_ || !QCoreApplication::instance())
            return;
        installed_ = installed;
        if (installed)
            QCoreApplication::installTranslator(this);
        else
            QCoreApplication::removeTranslator(this);
    }

    const TApplication& owner_;
    bool installed_ = false;
};

void Abort() {
    throw SilentAbort();
}

QString errorText(const std::exception& error) {
    if (const auto* e = dynamic_cast<const Error*>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

TApplication::TApplication()
    : translator_(std::make_unique<ScopedTranslator>(*this)) {
    current = this;
}

TApplication::~TApplication() {
    removeTranslators();
    delete handle_.data(); // takes every window it still owns with it
    if (current == this)
        current = nullptr;
}

TApplication* TApplication::instance() {
    return current;
}

void TApplication::installTranslator(QTranslator* translator) {
    if (!current || current->translator_->library.contains(translator))
        return;
    current->translator_->library.append(translator);
    current->translator_->update();
}

void TApplication::removeTranslator(QTranslator* translator) {
    if (!current)
        return;
    current->translator_->library.removeAll(translator);
    current->translator_->update();
}

void TApplication::removeTranslators() {
    translator_->library.clear();
    translator_->qt.reset();
    translator_->update();
}

void TApplication::setQtLanguage(Language language) {
    QLocale locale;
    switch (language) {
    case Language::Portuguese:
        locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
        break;
    case Language::Spanish:
        locale = QLocale(QLocale::Spanish, QLocale::Spain);
        break;
    default: // English, and numbers the library passes on unchecked: Qt's own texts
        translator_->qt.reset();
        translator_->update();
        return;
    }
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        translator_->qt = std::move(qt);
    else
        translator_->qt.reset();
    translator_->update();
}

bool TApplication::owns(const QWidget* w) const {
    for (; w; w = w->parentWidget())
        if (w == handle_)
            return true;
    return false;
}

bool TApplication::inScope() const {
    const QWidget* inUse = QApplication::activePopupWidget();
    if (!inUse)
        inUse = QApplication::activeModalWidget();
    if (!inUse)
        inUse = QApplication::activeWindow();
    if (inUse)
        return owns(inUse);
    // No window has the focus (between windows, or no window manager): the library's texts
    // while one of its windows is on screen.
    if (!handle_)
        return false;
    const QList<QWidget*> windows = handle_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return w->isWindow() && w->isVisible(); });
}

QWidget* TApplication::handle() {
    if (!handle_) {
        handle_ = new QWidget;
        handle_->setObjectName(QStringLiteral("ApplicationWindow"));
        handle_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return handle_;
}

void TApplication::handleException(QObject* sender, std::exception_ptr error) {
    // Never an empty box or an empty line in its details.
    const auto described = [](const std::exception& e) {
        const QString text = errorText(e);
        return text.isEmpty() ? tr("Erro sem descrição") : text;
    };
    try {
        std::rethrow_exception(std::move(error));
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        if (!onException_) {
            showException(described(e));
            return;
        }
        try {
            onException_(sender, e);
        } catch (const SilentAbort&) {
        } catch (const std::exception& inner) {
            // The user still learns what failed; how the handler failed goes to the details.
            showException(described(e), tr("Erro original:\r\n%1\r\n\r\nErro ao tratar o erro:\r\n%2")
                                            .arg(described(e), described(inner)));
        } catch (...) {
            showException(described(e));
        }
    } catch (...) {
        showException(tr("Erro desconhecido"));
    }
}

void TApplication::showException(const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Critical, tr("Erro"), text, QMessageBox::Ok);
    box.setDetailedText(details);
    box.setObjectName(QStringLiteral("DefaultErrorBox"));
    box.exec();
}

void guarded(QObject* sender, const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        if (TApplication* app = TApplication::instance())
            app->handleException(sender, std::current_exception());
        else
            qWarning("fin081: error outside the library's lifetime dropped");
    }
}

} // namespace fin081
