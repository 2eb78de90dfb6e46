#pragma once

#include <QString>

#include <array>

class QSqlDatabase;

// The demo plant's fixed records: companies, production lines, yield families, habilitations,
// chambers and storage addresses, suppliers and products. The daily production refers to them by
// the ids below.
namespace DemoCatalog {

// Habilitations (NORTA_PEC.DESTINO_ABATE). Exactly one has TIPO_DESTINO 'P' and MERCADO_INTERNO 1.
enum Habilitation {
    MercadoInterno = 1,
    UniaoEuropeia,
    CotaHilton,
    China,
    Chile,
    Russia,
    ArabiaSaudita,
    EstadosUnidos, // inactive
    Conserva, // domestic market, not of type 'P'
    ExportacaoGeral, // type 'P', not domestic market
};

// Yield families (ID_FAMILIA); the quarter type is the family's REFERENCIA_RASTREABILIDADE.
enum Family {
    TraseiroEspecial = 1,
    TraseiroSerrote, // inactive
    PontaDeAgulha,
    Dianteiro,
    DianteiroSemPaleta, // inactive
    MeiaCarcaca, // whole sides deboned without quartering: no quarter type
    CarneIndustrial, // no quarter type
    QuartosRecebidos, // received pieces: no quarter type
};

QString familyDescription(int family);

struct Company
{
    int code;
    const char *name;
    int sif;
    const char *city;
    const char *state;
    bool hasLogo;
    bool hasParameters;
    bool keepsSidesApart; // PARAMETROS.UTILIZA_DESCLASSIFICACAO_BANDA
    int printsEmissionDate; // PARAMETROS.DATA_EMISSAO_RELATORIO, -1 for null
    bool visibleToUsers; // the demo database user may see it
    int sharePercent; // share of the daily slaughter
};

struct Line
{
    int id;
    int company;
    const char *description;
    bool active;
    const char *process; // 'D' deboning, 'M' mixed, others take no part in the report
    int sif; // 0 for none
    const char *place; // nullptr for none
    int sharePercent; // share of the company's carcasses, in tens; a company's lines sum to 100
};

extern const std::array<Company, 4> companies;
extern const std::array<Line, 9> lines;

// Storage addresses of a company (NORTA_MAT.ENDERECO_ALMOXARIFADO).
constexpr int coolingAddressCount = 8;
int coolingAddress(int company, int index); // in the cooling chambers
int storageAddress(int company); // in the storage chamber
int sequestrationAddress(int company); // in the sequestration chamber (TIPO_CAMARA 'S')
int deboningRoomAddress(int company); // no chamber
int receivingDockAddress(int company); // no chamber

// Received products (NORTA_VEN.PRODUTO), one of each piece type 1, 2, 3, 4, another and none.
constexpr int productCount = 6;
int product(int index);
int productPieceType(int index); // 0 for none
constexpr int supplierCount = 4;
int supplier(int index);
int supplierSif(int index);

// Writes every fixed record, on a connection to the plant file.
void write(QSqlDatabase &db);

} // namespace DemoCatalog
