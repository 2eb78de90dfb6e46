/*
 * Holds the demo plant's fixed records as constant arrays and inserts them into the plant file.
 * write() runs five writers over the caller's connection, each looping over its arrays and turning
 * marks such as 0 or nullptr into typed nulls. Ids are never read back from the database: they
 * come from enums, table fields or small formulas on a company code or array index. The daily
 * production calls the same formulas, so changing one, or reordering an array indexed by position,
 * changes what its rows refer to.
 */
#include "plantgen/DemoCatalog.h"

#include "compat/QtCompat.h"
#include "plantgen/DemoLogo.h"
#include "plantgen/TableWriter.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace DemoCatalog {

namespace {

QVariant text(const char *value)
{
    return value ? QVariant(QString::fromUtf8(value)) : QtCompat::nullOf<QString>();
}

// The caller decides which value marks a null, because 0 is not always free: it means none for a
// SIF or piece type, but is a real setting for the emission date, where a negative number marks
// the null.
QVariant integerOrNull(int value, bool isNull)
{
    return isNull ? QtCompat::nullOf<qlonglong>() : QVariant(value);
}

struct HabilitationRow
{
    int id;
    const char *acronym;
    const char *description;
    bool active;
    const char *classification;
    const char *kind;
    bool domesticMarket;
};

// Ids come from the enum, so these rows can be reordered freely, while a new enumerator in the
// middle would renumber those after it.
const HabilitationRow habilitations[] = {
    {MercadoInterno, "MI", "MERCADO INTERNO", true, "MERCADO INTERNO", "P", true},
    {UniaoEuropeia, "UE", "UNIÃO EUROPEIA - LISTA TRACES", true, "UE - TRACES", "E", false},
    {CotaHilton, "HIL", "COTA HILTON - UNIÃO EUROPEIA", true, "UE - TRACES", "E", false},
    {China, "CHN", "REPÚBLICA POPULAR DA CHINA", true, "LISTA GERAL", "E", false},
    {Chile, "CHL", "REPÚBLICA DO CHILE", true, "LISTA GERAL", "E", false},
    {Russia, "RUS", "FEDERAÇÃO RUSSA", true, "LISTA GERAL", "E", false},
    {ArabiaSaudita, "ARB", "ARÁBIA SAUDITA - HALAL", true, "LISTA GERAL", "E", false},
    {EstadosUnidos, "EUA", "ESTADOS UNIDOS DA AMÉRICA", false, "LISTA GERAL", "E", false},
    {Conserva, "CNS", "CONSERVA - MERCADO INTERNO", true, "MERCADO INTERNO", "C", true},
    {ExportacaoGeral, "EXP", "EXPORTAÇÃO - LISTA GERAL", true, "LISTA GERAL", "P", false},
};

struct FamilyRow
{
    int id;
    int code;
    const char *description;
    bool active;
    int quarterType; // 0 for none
};

// A quarter type does not identify a family: types 1 and 3 each belong to two families, one active
// and one inactive.
const FamilyRow families[] = {
    {TraseiroEspecial, 1101, "TRASEIRO ESPECIAL (PISTOLA)", true, 1},
    {TraseiroSerrote, 1102, "TRASEIRO SERROTE", false, 1},
    {PontaDeAgulha, 1201, "PONTA DE AGULHA", true, 2},
    {Dianteiro, 1301, "DIANTEIRO COM PALETA", true, 3},
    {DianteiroSemPaleta, 1302, "DIANTEIRO SEM PALETA", false, 3},
    {MeiaCarcaca, 1401, "MEIA CARCAÇA SEM QUARTEIO", true, 0},
    {CarneIndustrial, 1501, "CARNE INDUSTRIAL", true, 0},
    {QuartosRecebidos, 1601, "QUARTOS RECEBIDOS DE TERCEIROS", true, 0},
};

struct ChamberRow
{
    int number;
    const char *description;
    const char *kind;
};

// Per company; the chamber of index i has id company * 10 + i + 1.
const ChamberRow chambers[] = {
    {1, "CÂMARA DE RESFRIAMENTO 01", "R"}, {2, "CÂMARA DE RESFRIAMENTO 02", "R"}, {3, "CÂMARA DE RESFRIAMENTO 03", "R"},
    {4, "CÂMARA DE RESFRIAMENTO 04", "R"}, {9, "CÂMARA DE SEQUESTRO", "S"},       {10, "CÂMARA DE ESTOCAGEM", "E"},
};
// Both constants are positions in chambers, not chamber numbers: index 4 is chamber number 9. They
// must follow their rows if the array changes, and the four cooling chambers must stay first,
// because writeStorage reaches them as i / 2.
constexpr int sequestrationChamberIndex = 4;
constexpr int storageChamberIndex = 5;

struct SupplierRow
{
    const char *name;
    const char *city;
    const char *state;
    int sif;
};

// The position gives the supplier's id. The SIF is not written to ENTIDADE; the production reads
// it through supplierSif for the traced items. The array needs at least supplierCount rows, since
// the index is not checked.
const SupplierRow suppliers[] = {
    {"FRIGORÍFICO ARAGUAIA LTDA", "Aragarças", "GO", 1940},
    {"FRIGORÍFICO VALE DO TAQUARI S/A", "Coxim", "MS", 2213},
    {"CARNES PANTANAL INDÚSTRIA E COMÉRCIO LTDA", "Cáceres", "MT", 3377},
    {"FRIGORÍFICO BOI DO NORTE LTDA", "Ariquemes", "RO", 4431},
};

struct ProductRow
{
    int code;
    const char *description;
    int pieceType; // 0 for none
};

// The position gives the product's id, so new rows belong at the end, together with a larger
// productCount. The piece type also selects the weight range of received items; 5 and 0 both fall
// into the default range.
const ProductRow products[] = {
    {50101, "TRASEIRO ESPECIAL RESFRIADO", 1},    {50201, "PONTA DE AGULHA RESFRIADA", 2},
    {50301, "DIANTEIRO COM PALETA RESFRIADO", 3}, {50401, "TRASEIRO SERROTE RESFRIADO", 4},
    {50501, "RECORTES BOVINOS RESFRIADOS", 5},    {50601, "MÚSCULO BOVINO RESFRIADO", 0},
};

// Company 2, index 3 gives 24. Ten chambers fit per company; an eleventh in company 1 would get
// 21, the first id of company 2.
int chamberId(int company, int index)
{
    return company * 10 + index + 1;
}

void writeCompanies(QSqlDatabase &db)
{
    TableWriter empresa(db, QStringLiteral("EMPRESA"),
                        {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "SIF", "CIDADE", "UF", "LOGOTIPO"});
    TableWriter parametros(db, QStringLiteral("PARAMETROS"),
                           {"CODIGO_EMPRESA", "UTILIZA_DESCLASSIFICACAO_BANDA", "DATA_EMISSAO_RELATORIO"});
    for (const Company &c : companies) {
        const QVariant logo = c.hasLogo ? QVariant(DemoLogo::bmp(c.code)) : QtCompat::nullOf<QByteArray>();
        empresa.insert({c.code, text(c.name), c.sif, text(c.city), text(c.state), logo});
        // A company without parameters gets no row at all, which differs from a row holding a
        // null: company 3 has no row, company 4 has one with a null emission date setting.
        if (c.hasParameters)
            parametros.insert(
                {c.code, c.keepsSidesApart ? 1 : 0, integerOrNull(c.printsEmissionDate, c.printsEmissionDate < 0)});
    }
}

void writeStorage(QSqlDatabase &db)
{
    TableWriter camara(db, QStringLiteral("CAMARA"),
                       {"ID_CAMARA", "CODIGO_EMPRESA", "NUMERO_CAMARA", "DESCRICAO", "TIPO_CAMARA"});
    TableWriter endereco(db, QStringLiteral("ENDERECO_ALMOXARIFADO"),
                         {"ID_ENDERECO_ALMOXARIFADO", "CODIGO_EMPRESA", "DESCRICAO", "ID_CAMARA"});
    const QVariant noChamber = QtCompat::nullOf<qlonglong>();
    for (const Company &c : companies) {
        int index = 0;
        for (const ChamberRow &chamber : chambers)
            camara.insert(
                {chamberId(c.code, index++), c.code, chamber.number, text(chamber.description), text(chamber.kind)});
        // Two rails per cooling chamber: for company 1, i = 5 gives address 106, "CÂMARA 03 -
        // TRILHO 2", in chamber 13.
        for (int i = 0; i < coolingAddressCount; ++i)
            endereco.insert(
                {coolingAddress(c.code, i), c.code,
                 QStringLiteral("CÂMARA %1 - TRILHO %2").arg(i / 2 + 1, 2, 10, QLatin1Char('0')).arg(i % 2 + 1),
                 chamberId(c.code, i / 2)});
        endereco.insert({storageAddress(c.code), c.code, QStringLiteral("CÂMARA DE ESTOCAGEM - POSIÇÃO 01"),
                         chamberId(c.code, storageChamberIndex)});
        endereco.insert({sequestrationAddress(c.code), c.code, QStringLiteral("CÂMARA DE SEQUESTRO - TRILHO 01"),
                         chamberId(c.code, sequestrationChamberIndex)});
        endereco.insert({deboningRoomAddress(c.code), c.code, QStringLiteral("SALA DE DESOSSA"), noChamber});
        endereco.insert({receivingDockAddress(c.code), c.code, QStringLiteral("PLATAFORMA DE RECEPÇÃO"), noChamber});
    }
}

void writeLinesAndFamilies(QSqlDatabase &db)
{
    TableWriter linha(
        db, QStringLiteral("LINHA_PRODUCAO"),
        {"ID_LINHA_PRODUCAO", "DESCRICAO", "CODIGO_EMPRESA", "ATIVA", "TIPO_PROCESSO", "SIF", "LOCAL_PRODUCAO"});
    for (const Line &l : lines)
        linha.insert({l.id, text(l.description), l.company, l.active ? 1 : 0, text(l.process),
                      integerOrNull(l.sif, l.sif == 0), text(l.place)});

    TableWriter familia(db, QStringLiteral("FAMILIA"),
                        {"ID_FAMILIA", "CODIGO_FAMILIA", "DESCRICAO", "ATIVO", "REFERENCIA_RASTREABILIDADE"});
    for (const FamilyRow &f : families)
        familia.insert(
            {f.id, f.code, text(f.description), f.active ? 1 : 0, integerOrNull(f.quarterType, f.quarterType == 0)});
}

void writeHabilitations(QSqlDatabase &db)
{
    TableWriter destino(db, QStringLiteral("DESTINO_ABATE"),
                        {"ID_DESTINO_ABATE", "SIGLA", "DESCRICAO", "ATIVO", "CLASSIFICACAO_RASTREABILIDADE",
                         "TIPO_DESTINO", "MERCADO_INTERNO"});
    for (const HabilitationRow &h : habilitations)
        destino.insert({h.id, text(h.acronym), text(h.description), h.active ? 1 : 0, text(h.classification),
                        text(h.kind), h.domesticMarket ? 1 : 0});
}

void writeSuppliersAndProducts(QSqlDatabase &db)
{
    TableWriter entidade(db, QStringLiteral("ENTIDADE"), {"ID_ENTIDADE", "RAZAO_SOCIAL", "CIDADE", "UF"});
    for (int i = 0; i < supplierCount; ++i)
        entidade.insert({supplier(i), text(suppliers[i].name), text(suppliers[i].city), text(suppliers[i].state)});

    TableWriter produto(db, QStringLiteral("PRODUTO"),
                        {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "TIPO_PECA"});
    for (int i = 0; i < productCount; ++i)
        produto.insert({product(i), products[i].code, text(products[i].description),
                        integerOrNull(products[i].pieceType, products[i].pieceType == 0)});
}

} // namespace

// The shares sum to 100, and the first company also takes the carcasses lost to rounding: 1003 a
// day split into 501, 250, 150 and 100, and the 2 left over raise the first to 503.
const std::array<Company, 4> companies = {{
    {1, "FRIGORÍFICO DEMONSTRAÇÃO S/A - MATRIZ", 2500, "Campo Grande", "MS", true, true, true, 1, true, 50},
    {2, "FRIGORÍFICO DEMONSTRAÇÃO S/A - FILIAL GOIÁS", 3100, "Mozarlândia", "GO", true, true, false, 0, true, 25},
    {3, "FRIGORÍFICO DEMONSTRAÇÃO S/A - FILIAL MATO GROSSO", 4200, "Barra do Garças", "MT", false, false, false, 0,
     true, 15},
    {4, "FRIGORÍFICO DEMONSTRAÇÃO S/A - FILIAL RONDÔNIA", 4800, "Ji-Paraná", "RO", true, true, true, -1, false, 10},
}};

const std::array<Line, 9> lines = {{
    {1, 1, "DESOSSA 01", true, "D", 0, nullptr, 50},
    {2, 1, "DESOSSA 02", true, "D", 2500, "CAMPO GRANDE - UNIDADE I", 30},
    {3, 1, "DESOSSA 03 (DESATIVADA)", false, "D", 0, nullptr, 0},
    {4, 1, "ABATE", true, "A", 0, nullptr, 0},
    {5, 1, "DESOSSA MISTA", true, "M", 0, "CAMPO GRANDE - ANEXO", 20},
    {6, 2, "DESOSSA GOIÁS", true, "D", 0, "MOZARLÂNDIA - UNIDADE II", 100},
    {7, 2, "CONSERVAS", true, "C", 0, nullptr, 0},
    {8, 3, "DESOSSA MATO GROSSO", true, "D", 0, nullptr, 100},
    {9, 4, "DESOSSA RONDÔNIA", true, "D", 4800, "JI-PARANÁ", 100},
}};

// Eight addresses fill 101 to 108 for company 1. The storage address follows at 109, so a larger
// coolingAddressCount would collide with it.
int coolingAddress(int company, int index)
{
    return company * 100 + 1 + index;
}

int storageAddress(int company)
{
    return company * 100 + 9;
}

// Each company owns a block of one hundred ids, so the offsets of these address functions must
// stay distinct and below 100.
int sequestrationAddress(int company)
{
    return company * 100 + 20;
}

int deboningRoomAddress(int company)
{
    return company * 100 + 30;
}

int receivingDockAddress(int company)
{
    return company * 100 + 31;
}

int product(int index)
{
    return index + 1;
}

// The index is not checked and must lie between 0 and productCount - 1. It is the array position,
// not the id that product() returns.
int productPieceType(int index)
{
    return products[index].pieceType;
}

// An unknown id gives a null string, not an error, so an order's description would then lack the
// family name.
QString familyDescription(int family)
{
    for (const FamilyRow &f : families) {
        if (f.id == family)
            return QString::fromUtf8(f.description);
    }
    return QString();
}

int supplier(int index)
{
    return index + 1;
}

int supplierSif(int index)
{
    return suppliers[index].sif;
}

// The ids are the same on every call, so a second call on the same file would insert them all
// again.
void write(QSqlDatabase &db)
{
    writeCompanies(db);
    writeStorage(db);
    writeLinesAndFamilies(db);
    writeHabilitations(db);
    writeSuppliersAndProducts(db);
}

} // namespace DemoCatalog
