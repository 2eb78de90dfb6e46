// The numeric edit's text: any text (typed or pasted) gives a value without a crash, the value is a
// finite number unless the text holds a number too large for a double (then infinite, never 0), and a value set reads back as the box rounds it to its decimals.
#include "tests/fuzz/FuzzSupport.h"

#include "format/FormatSettings.h"
#include "forms/NumEdit.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_numedit";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        FormatSettings::pinBrazilian();
        return new QApplication(argc, argv);
    }();
    (void)app;
    if (size < 9)
        return 0;
    static TNumEdit edit;
    edit.setDecimals(data[0] % 5);
    edit.setShowSeparator(data[0] & 8);

    const QString text = FuzzSupport::text(data + 9, size - 9);
    edit.setText(text);
    const double value = edit.Value();
    const auto digits = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    FUZZ_CHECK(std::isfinite(value) || (std::isinf(value) && digits > 308), text);
    edit.paintedText();

    double set;
    std::memcpy(&set, data + 1, sizeof set);
    if (std::isfinite(set) && std::abs(set) < 1e12) {
        edit.setValue(set);
        const double scale = std::pow(10.0, edit.Decimals());
        FUZZ_CHECK(std::abs(edit.Value() - set) <= 0.5 / scale + std::abs(set) * 1e-15, edit.text());
    }
    return 0;
}
