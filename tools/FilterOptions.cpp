/*
 * Turns the command line into the report's filter in two stages. `readFilterOptions()` needs no
 * database: it parses the values, refuses contradictory options and writes over the defaults
 * already in the filter. `checkCodes()` then looks up the line, family and habilitation in the
 * plant's data and replaces the captions, so it has to run second. Both stages report by throwing,
 * and `runReportingErrors()` turns the exceptions into a printed message and an exit code.
 */
#include "tools/FilterOptions.h"

#include "reports/R13FilterData.h"
#include "tools/ToolOutput.h"

#include <QCommandLineParser>

namespace {

// The text must fit the format exactly and be a real date: 31/02/2024 is refused like any other
// malformed value.
QDate readDate(const QCommandLineParser &parser, const QString &name)
{
    const QDate date = QDate::fromString(parser.value(name), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw UsageError(
            QStringLiteral("Data inválida para --%1: \"%2\" (use dd/mm/aaaa).").arg(name, parser.value(name)));
    return date;
}

// Tries three forms, from the most to the least detailed. "05/03/2024 14:30" fails the first and
// is read by the second as 14:30:00; "05/03/2024" alone reaches the third and becomes the start of
// that day.
QDateTime readDateTime(const QCommandLineParser &parser, const QString &name)
{
    const QString text = parser.value(name).trimmed();
    QDateTime value = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!value.isValid())
        value = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!value.isValid() && QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).isValid())
        value = QDate::fromString(text, QStringLiteral("dd/MM/yyyy")).startOfDay();
    if (!value.isValid())
        throw UsageError(QStringLiteral("Data e hora inválidas para --%1: \"%2\" (use \"dd/mm/aaaa hh:mm:ss\").")
                             .arg(name, parser.value(name)));
    return value;
}

// The whole text, apart from surrounding spaces, must be a decimal integer within 64 bits; "12a",
// an empty value and an overflowing number all throw.
qint64 readWhole(const QCommandLineParser &parser, const QString &name)
{
    bool ok = false;
    const qint64 value = parser.value(name).trimmed().toLongLong(&ok);
    if (!ok)
        throw UsageError(QStringLiteral("Valor inválido para --%1: \"%2\".").arg(name, parser.value(name)));
    return value;
}

// Both options of a pair, or neither.
bool pairGiven(const QCommandLineParser &parser, const QString &first, const QString &second)
{
    // The two differ only when one option came without the other. Past this test, the state of the
    // first option speaks for both.
    if (parser.isSet(first) != parser.isSet(second))
        throw UsageError(QStringLiteral("Informe --%1 e --%2 juntos.").arg(first, second));
    return parser.isSet(first);
}

// A code option: 0 stands for every one ("<Todas>"); a code beyond the plant's codes is one no
// plant holds.
void readCode(const QCommandLineParser &parser, const QString &option, const QString &notFound, qint32 &code,
              QString &caption)
{
    if (!parser.isSet(option))
        return;
    const qint64 value = readWhole(parser, option);
    // The value is read in 64 bits and narrowed here so that the comparison below can detect a
    // loss: 4294967297 narrows to 1, differs from the value read, and is reported as not found
    // instead of silently selecting code 1.
    code = qint32(value);
    caption = QStringLiteral("<Todas>");
    if (value != code)
        throw R13Error(notFound);
}

// A code given other than 0 must exist; its description becomes the caption.
void checkCode(const QCommandLineParser &parser, const QString &option, qint32 code,
               std::optional<QString> (*legenda)(qint64), const QString &notFound, QString &caption)
{
    // Code 0 selects everything and has no description to look up, so the caption set by
    // `readCode()` stays.
    if (!parser.isSet(option) || code == 0)
        return;
    // `legenda` is a plain function pointer, which lets the family and the habilitation share this
    // check; an empty result means that the code does not exist.
    const std::optional<QString> found = legenda(code);
    if (!found)
        throw R13Error(notFound);
    caption = *found;
}

} // namespace

const QList<QCommandLineOption> &filterOptions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. An option with a third text takes a value; those without one are plain
    // switches.
    static const QList<QCommandLineOption> options{
        {QStringLiteral("variant"), QStringLiteral("Variante do relatório: 7 (padrão) ou 6."), QStringLiteral("V")},
        {QStringLiteral("company"), QStringLiteral("Empresa em vigor na sessão."), QStringLiteral("N")},
        {QStringLiteral("line"), QStringLiteral("Linha de produção (padrão: a primeira da lista)."),
         QStringLiteral("ID")},
        {QStringLiteral("family"), QStringLiteral("Família de rendimento (padrão: todas)."), QStringLiteral("CODIGO")},
        {QStringLiteral("habilitation"), QStringLiteral("Habilitação (padrão: todas)."), QStringLiteral("ID")},
        {QStringLiteral("slaughter-from"), QStringLiteral("Início do abate (dd/mm/aaaa; padrão: hoje)."),
         QStringLiteral("D")},
        {QStringLiteral("slaughter-to"), QStringLiteral("Fim do abate (dd/mm/aaaa; padrão: hoje)."),
         QStringLiteral("D")},
        {QStringLiteral("no-slaughter-range"), QStringLiteral("Não filtra pela data do abate.")},
        {QStringLiteral("deboning-from"), QStringLiteral("Início da entrada na desossa (\"dd/mm/aaaa hh:mm:ss\")."),
         QStringLiteral("DT")},
        {QStringLiteral("deboning-to"), QStringLiteral("Fim da entrada na desossa (\"dd/mm/aaaa hh:mm:ss\")."),
         QStringLiteral("DT")},
        {QStringLiteral("orders"), QStringLiteral("Ordens de produção, separadas por vírgulas."),
         QStringLiteral("N,N,...")},
        {QStringLiteral("no-sequestration"), QStringLiteral("Não imprime carcaças em câmaras de sequestro.")},
        {QStringLiteral("no-weight"), QStringLiteral("Oculta o peso da desossa.")},
        {QStringLiteral("no-time"), QStringLiteral("Oculta o horário da desossa.")},
        {QStringLiteral("no-legend"), QStringLiteral("Oculta o quadro legenda.")},
        {QStringLiteral("no-chamber"), QStringLiteral("Oculta a coluna câmara.")},
        {QStringLiteral("no-sisbov"), QStringLiteral("Oculta a coluna SISBOV.")},
        {QStringLiteral("order-by"), QStringLiteral("Ordenação: sequence (padrão) ou time."), QStringLiteral("ORDEM")},
        {QStringLiteral("observation"), QStringLiteral("Observação impressa no fim do relatório."),
         QStringLiteral("TEXTO")},
    };
    return options;
}

R13Variant readVariant(const QCommandLineParser &parser)
{
    const QString value = parser.value(QStringLiteral("variant"));
    // The option has no default value in the list, so leaving it out gives an empty text and ends
    // up here.
    if (value.isEmpty() || value == QLatin1String("7"))
        return R13Variant::V7;
    if (value == QLatin1String("6"))
        return R13Variant::V6;
    throw UsageError(QStringLiteral("Variante inválida: \"%1\" (use 7 ou 6).").arg(value));
}

std::optional<qint64> readCompany(const QCommandLineParser &parser)
{
    if (!parser.isSet(QStringLiteral("company")))
        return std::nullopt;
    return readWhole(parser, QStringLiteral("company"));
}

// Expects `filter.variant` to be set beforehand: it is read below to decide which options are
// allowed, but `--variant` itself is not read here. The fields are filled as the options are
// checked, so after an exception the filter may be partly changed.
void readFilterOptions(const QCommandLineParser &parser, R13Filter &filter)
{
    // Only the number's form is checked at this point; whether the line may be chosen is left to
    // `checkCodes()`.
    if (parser.isSet(QStringLiteral("line")))
        filter.idLinhaProducao = double(readWhole(parser, QStringLiteral("line")));
    readCode(parser, QStringLiteral("family"), R13FilterData::familiaNaoEncontrada(), filter.familia,
             filter.familiaCaption);
    readCode(parser, QStringLiteral("habilitation"), R13FilterData::habilitacaoNaoEncontrada(), filter.habilitacao,
             filter.habilitacaoCaption);
    // The pair is checked before the conflict with `--no-slaughter-range`, so a lone date is
    // reported as an incomplete pair even when that switch is present.
    const bool slaughterRange = pairGiven(parser, QStringLiteral("slaughter-from"), QStringLiteral("slaughter-to"));
    if (slaughterRange && parser.isSet(QStringLiteral("no-slaughter-range")))
        throw UsageError(QStringLiteral("--no-slaughter-range não combina com --slaughter-from e --slaughter-to."));
    if (slaughterRange) {
        filter.dataAbate = readDate(parser, QStringLiteral("slaughter-from"));
        filter.dataAbateFinal = readDate(parser, QStringLiteral("slaughter-to"));
    }
    // Stays on when no dates are given: the range is then the one the filter already held. Only
    // the switch turns it off.
    filter.filtrarDataAbate = !parser.isSet(QStringLiteral("no-slaughter-range"));
    // Unlike the slaughter range, this one is off or on as the filter came in, and giving both
    // ends switches it on.
    if (pairGiven(parser, QStringLiteral("deboning-from"), QStringLiteral("deboning-to"))) {
        filter.dataDesossaInicial = readDateTime(parser, QStringLiteral("deboning-from"));
        filter.dataDesossaFinal = readDateTime(parser, QStringLiteral("deboning-to"));
        filter.filtrarDataDesossa = true;
    }
    // The numbers stay text: "10,12" becomes the two entries "10" and "12".
    if (parser.isSet(QStringLiteral("orders")))
        filter.ordensProducao = parser.value(QStringLiteral("orders")).split(QLatin1Char(','));
    // The switches are negative and the fields positive, hence the inversions. These fields are
    // assigned on every call, so whatever they held before is replaced even when no switch is
    // given.
    filter.camarasSequestro = !parser.isSet(QStringLiteral("no-sequestration"));
    filter.exibePeso = !parser.isSet(QStringLiteral("no-weight"));
    filter.exibeHorario = !parser.isSet(QStringLiteral("no-time"));
    filter.exibirLegenda = !parser.isSet(QStringLiteral("no-legend"));
    filter.exibirCamara = !parser.isSet(QStringLiteral("no-chamber"));
    filter.exibirSisbov = !parser.isSet(QStringLiteral("no-sisbov"));

    const bool v7 = filter.variant == R13Variant::V7;
    if (parser.isSet(QStringLiteral("order-by"))) {
        const QString order = parser.value(QStringLiteral("order-by"));
        // The variant is tested before the value, so with variant 6 even a valid ordering is
        // refused.
        if (!v7)
            throw UsageError(QStringLiteral("A variante 6 não tem escolha de ordenação (--order-by)."));
        if (order != QLatin1String("sequence") && order != QLatin1String("time"))
            throw UsageError(QStringLiteral("Ordenação inválida: \"%1\" (use sequence ou time).").arg(order));
        // Only "sequence" and "time" get this far; they become 0 and 1.
        filter.ordenacao = order == QLatin1String("time") ? 1 : 0;
    }
    if (parser.isSet(QStringLiteral("observation"))) {
        if (!v7)
            throw UsageError(QStringLiteral("A variante 6 não tem observação (--observation)."));
        filter.observacao = parser.value(QStringLiteral("observation"));
    }
}

void checkCodes(const QCommandLineParser &parser, const R13FilterData &data, R13Filter &filter)
{
    // Checked only when the line was given on the command line; a line that was already in the
    // filter passes without a lookup.
    if (parser.isSet(QStringLiteral("line")) && !data.empresaDaLinha(filter.idLinhaProducao))
        throw R13Error(QStringLiteral("Linha de produção %1 não encontrada entre as linhas ativas que o usuário "
                                      "pode ver.")
                           .arg(parser.value(QStringLiteral("line"))));
    // Uses the code and caption that `readFilterOptions()` left in the filter. For a code other
    // than 0 the caption changes from "<Todas>" to the description found.
    checkCode(parser, QStringLiteral("family"), filter.familia, &R13FilterData::legendaFamilia,
              R13FilterData::familiaNaoEncontrada(), filter.familiaCaption);
    checkCode(parser, QStringLiteral("habilitation"), filter.habilitacao, &R13FilterData::legendaHabilitacao,
              R13FilterData::habilitacaoNaoEncontrada(), filter.habilitacaoCaption);
}

// Returns the body's own result when nothing is thrown. Exceptions of types other than R13Error
// pass through to the caller.
int runReportingErrors(const std::function<int()> &body)
{
    try {
        // UsageError derives from R13Error, so its handler must come first; in the other order a
        // wrong usage would exit with 1 instead of 2.
        return body();
    } catch (const UsageError &error) {
        printError(error.message());
        return commandMisused;
    } catch (const R13Error &error) {
        printError(error.message());
        return commandFailed;
    }
}
