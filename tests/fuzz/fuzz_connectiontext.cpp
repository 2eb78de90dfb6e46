// Connection texts: any text is read without a crash, and a line "KEY=value" put first gives its
// value back for a key of the same letters in another case.
#include "tests/fuzz/FuzzSupport.h"

#include "data/ConnectionText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = FuzzSupport::text(data, size);
    const ConnectionText text(input);
    for (const char *key : {"SERVER NAME", "USER NAME", "PASSWORD", "DEFAULT COMPANY", "DATABASE", ""})
        text.value(QString::fromLatin1(key));

    // The input's first line as a value, in front of the whole input.
    qsizetype end = 0;
    while (end < input.size() && input.at(end) != u'\r' && input.at(end) != u'\n')
        ++end;
    const QString value = input.left(end);
    const ConnectionText first(QStringLiteral("user name=") + value + QStringLiteral("\r\n") + input);
    FUZZ_CHECK(first.userName() == value, input);
    FUZZ_CHECK(!ConnectionText(input).find(QStringLiteral("NO SUCH KEY\n")).has_value(), input);
    return 0;
}
