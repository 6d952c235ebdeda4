// The layout file loader: any file is a layout or a report Error naming what is wrong, never
// a crash, a hang or another exception.
#include "db/Error.h"
#include "fuzz/Require.h"
#include "report/LayoutLoader.h"

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

using namespace fin081;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // fonts and colours; never destroyed, as Qt tears down first
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        report::LayoutLoader::fromJson(json, QStringLiteral("fuzz.json"));
    } catch (const Error& e) {
        require(e.kind() == Error::Kind::Report, "a refused layout is a report error");
        require(e.message().startsWith(QStringLiteral("fuzz.json")), "the error names the file");
    }
    return 0;
}
