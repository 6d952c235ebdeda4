/*
 * Builds report layouts for tests out of small element makers, each starting from the one before
 * it: a label sets position, width and alignment, a field turns that into a data text, and a
 * calculation turns a field into a running amount. listLayout puts these makers together into a
 * whole one-pipeline list. writeReportPdf renders a generator's report to a PDF and can keep a
 * copy for a person to inspect.
 */
#include "support/Reports.h"

#include "engine/Generator.h"
#include "engine/ReportOutput.h"

#include <QDir>
#include <QFile>

namespace fin081::test {

using namespace engine;

Element label(const QString& text, double left, double top, double width, Alignment align) {
    Element e;
    e.kind = ElementKind::Label;
    e.text = text;
    e.left = left;
    e.top = top;
    e.width = width;
    e.alignment = align;
    return e;
}

Element field(const QString& name, double left, double top, double width, const QString& format,
              Alignment align) {
    // The field starts as a label with no text, so position, width and alignment are set in one
    // place and only the kind, the field name and the format change.
    Element e = label({}, left, top, width, align);
    e.kind = ElementKind::DataText;
    e.field = name;
    e.format = format;
    return e;
}

Element calc(const QString& name, CalcFunction function, const QString& fieldName, const QString& reset,
             double left, double width) {
    // Every calculation sits at 0.5 mm with the same amount format as the detail's VALOR, so the
    // total lines up with the column it sums.
    Element e = field(fieldName, left, 0.5, width, QStringLiteral("#,0.00;-#,0.00"), Alignment::Right);
    e.kind = ElementKind::Calculation;
    e.name = name;
    e.function = function;
    e.resetGroup = reset;
    return e;
}

Element line(double top, double width) {
    Element e;
    e.kind = ElementKind::Line;
    e.top = top;
    e.width = width;
    return e;
}

Element pageNumber(double left, double top) {
    // Width stays at the label default of 0.
    Element e = label({}, left, top);
    e.kind = ElementKind::System;
    e.variable = SystemVariable::PageNumber;
    return e;
}

Layout listLayout(const QString& pipeline) {
    Layout layout;
    layout.name = QStringLiteral("Teste");
    layout.page.margins = {10, 10, 10, 10};
    layout.pipeline = pipeline;
    layout.pageHeader.height = 20;
    Element title = label(QStringLiteral("RELATORIO"), 0, 2);
    title.font.size = 14;
    title.font.bold = true;
    // The GRUPO field sits in the page header, so it shows the value current when each page
    // begins.
    layout.pageHeader.elements = {title, label(QStringLiteral("Grupo:"), 120, 3),
                                  field(QStringLiteral("GRUPO"), 140, 3, 30), line(18)};
    layout.detail.height = 5;
    layout.detail.elements = {
        field(QStringLiteral("ITEM"), 0, 0.5, 15, QStringLiteral("000"), Alignment::Right),
        field(QStringLiteral("DESCRICAO"), 20, 0.5, 80),
        field(QStringLiteral("VALOR"), 110, 0.5, 30, QStringLiteral("#,0.00;-#,0.00"), Alignment::Right)};
    layout.summary.height = 8;
    layout.summary.elements = {
        label(QStringLiteral("TOTALGERAL"), 0, 1),
        calc(QStringLiteral("total"), CalcFunction::Sum, QStringLiteral("VALOR"), {}, 110, 30)};
    layout.pageFooter.height = 8;
    layout.pageFooter.elements = {line(0.5), label(QStringLiteral("Página"), 150, 2), pageNumber(170, 2)};
    return layout;
}

QString writeReportPdf(Generator& generator, const QString& folder, const QString& name) {
    const QString file = name + QStringLiteral(".pdf");
    const QString path = QDir(folder).filePath(file);
    writePdf(generator, path);
    // When the variable is unset or empty, only the file in `folder` is written.
    const QString keep = qEnvironmentVariable("FIN081_REPORT_OUT");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
        QFile::remove(QDir(keep).filePath(file));
        QFile::copy(path, QDir(keep).filePath(file));
    }
    return path;
}

} // namespace fin081::test
