// The layout file loader: any file is a layout or a report Error naming what is wrong, never
// a crash, a hang or another exception; and a layout it takes generates its first pages over
// a few rows (or refuses them with a report Error).
#include "db/Error.h"
#include "engine/Generator.h"
#include "engine/LayoutLoader.h"
#include "engine/Pipeline.h"
#include "engine/Report.h"
#include "fuzz/Require.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

using namespace fin081;
using namespace fin081::engine;

namespace {
// Every pipeline the layout names, with every field it names.
void collect(const Band& band, const QString& pipeline, std::map<QString, QStringList>& fields) {
    for (const Element& e : band.elements) {
        const QString own = e.pipeline.isEmpty() ? pipeline : e.pipeline;
        if (!e.field.isEmpty() && !fields[own].contains(e.field))
            fields[own] << e.field;
        if (e.child) {
            fields[e.child->pipeline];
            for (const Band* b : {&e.child->title, &e.child->detail, &e.child->summary})
                collect(*b, e.child->pipeline, fields);
        }
    }
}

void generate(const Layout& layout) {
    std::map<QString, QStringList> fields;
    fields[layout.pipeline];
    for (const Band* b :
         {&layout.title, &layout.pageHeader, &layout.detail, &layout.summary, &layout.pageFooter})
        collect(*b, layout.pipeline, fields);
    for (const Group& g : layout.groups) {
        if (!g.field.isEmpty() && !fields[layout.pipeline].contains(g.field))
            fields[layout.pipeline] << g.field;
        collect(g.header, layout.pipeline, fields);
        collect(g.footer, layout.pipeline, fields);
    }
    Report report(layout);
    std::vector<std::unique_ptr<MemoryPipeline>> pipelines;
    for (const auto& [name, names] : fields) {
        auto p = std::make_unique<MemoryPipeline>(
            names, std::vector<db::FieldType>(names.size(), db::FieldType::Float));
        for (double v : {1.5, -2.25, 1e6})
            p->addRow(QVariantList(names.size(), v));
        report.setPipeline(name, *p);
        pipelines.push_back(std::move(p));
    }
    Generator generator(report);
    for (int page = 1; page <= 20 && generator.ensurePage(page); ++page) {
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // fonts and colours; never destroyed, as Qt tears down first
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Layout layout;
    try {
        layout = LayoutLoader::fromJson(json, QStringLiteral("fuzz.json"));
    } catch (const Error& e) {
        require(e.kind() == Error::Kind::Report, "a refused layout is a report error");
        require(e.message().startsWith(QStringLiteral("fuzz.json")), "the error names the file");
        return 0;
    }
    try {
        generate(layout);
    } catch (const Error& e) {
        require(e.kind() == Error::Kind::Report, "a layout the engine cannot use is a report error");
    }
    return 0;
}
