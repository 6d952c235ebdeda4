#pragma once

#include <QDate>
#include <QString>

namespace fin081 {
class TF_RelAcompanhamentoAdiantFornec;
}

namespace fin081::test {

// One way of filling in the supplier-advance report window.
struct ReportChoice {
    QString name;
    bool analytic = true;
    bool alphabetic = false;
    bool pending = true;
    bool compensated = false;
    QDate from, to, base;
};

// Puts the choice into the window's controls: the form, the order and the kinds of advance
// clicked, the dates set.
void fillIn(TF_RelAcompanhamentoAdiantFornec& window, const ReportChoice& choice);

// What a run showed, the time of printing masked (it is the server's time at each run).
struct RunOutput {
    int pages = 0;
    QString text;
    bool operator==(const RunOutput&) const = default;
};

// Imprime, the print dialog answered by printing to the PDF file `pdf`: its pages and text
// (pdftotext). The file is removed afterwards. Pages 0 when nothing was written.
RunOutput printToPdf(TF_RelAcompanhamentoAdiantFornec& window, const QString& pdf);

// Visualiza, then in the preview the last-page button and Sair: the pages made and the texts
// of the last page's display list (the only page a layout without page caching still holds).
RunOutput previewToTheEnd(TF_RelAcompanhamentoAdiantFornec& window);

} // namespace fin081::test
