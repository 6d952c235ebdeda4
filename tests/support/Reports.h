#pragma once

#include "engine/Layout.h"

namespace fin081::engine {
class Generator;
}

namespace fin081::test {

// Layout building blocks, measures in mm from the band's top left corner.
engine::Element label(const QString& text, double left, double top, double width = 0,
                      engine::Alignment align = engine::Alignment::Left);
engine::Element field(const QString& name, double left, double top, double width, const QString& format = {},
                      engine::Alignment align = engine::Alignment::Left);
// An amount "#,0.00;-#,0.00" at 0.5 mm, right-aligned; reset: the group that restarts it.
engine::Element calc(const QString& name, engine::CalcFunction function, const QString& fieldName,
                     const QString& reset, double left, double width);
engine::Element line(double top, double width = 190);
engine::Element pageNumber(double left, double top);

// A list over the fields GRUPO, ITEM, DESCRICAO and VALOR of `pipeline`: A4 portrait,
// margins 10, a page header (20) with the title RELATORIO and the page's first GRUPO, 5 mm
// rows, a summary TOTALGERAL with the sum of VALOR, a page footer (8) "Página n". The body
// between header and footer is 249 mm: a page holds 49 rows.
engine::Layout listLayout(const QString& pipeline);

// Writes the report to folder/name.pdf and returns its path; a copy goes to the folder
// FIN081_REPORT_OUT names, if set, for a person to look at.
QString writeReportPdf(engine::Generator& generator, const QString& folder, const QString& name);

} // namespace fin081::test
