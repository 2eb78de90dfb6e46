#include "plantgen/DemoProduction.h"

#include "compat/QtCompat.h"
#include "plantgen/DemoCatalog.h"

#include <QSqlDatabase>
#include <QVariant>

using namespace DemoCatalog;

namespace {

enum Counter {
    LoteAbate,
    Dia,
    Carcaca,
    Registro,
    LoteEntrada,
    Quarteio,
    TabelaPcp,
    Ordem,
    Pesagem,
    Recepcao,
    ItemRecepcao,
    ItemRastreado
};

enum Piece { Hindquarter, Forequarter, Ponta };

const QVariant nullInteger = QtCompat::nullOf<qlonglong>();
const QVariant nullText = QtCompat::nullOf<QString>();

constexpr int hour = 3600;
constexpr int carcassesPerEntryBatch = 20;
constexpr int slaughterStart = 5 * hour;
constexpr int slaughterLength = 10 * hour;
constexpr int deboningStart = 15 * hour + 1800;
constexpr int deboningLength = 11 * hour; // runs past midnight

struct WeightedHabilitation
{
    Habilitation habilitation;
    int weight;
};

// Habilitations of the slaughter lots, by share of the lots.
const WeightedHabilitation lotHabilitations[] = {
    {UniaoEuropeia, 30}, {China, 25}, {MercadoInterno, 20}, {CotaHilton, 10}, {Chile, 10}, {ArabiaSaudita, 5},
};

// The habilitations a side conforms to, from its final habilitation: the markets that side may go to.
QVector<int> conformsTo(int habilitation)
{
    switch (habilitation) {
    case UniaoEuropeia:
    case CotaHilton:
        return {MercadoInterno, UniaoEuropeia, CotaHilton, China, Chile, Russia, ArabiaSaudita};
    case China:
        return {MercadoInterno, China, Chile, Russia, ArabiaSaudita};
    case Chile:
        return {MercadoInterno, Chile, Russia};
    case ArabiaSaudita:
        return {MercadoInterno, China, ArabiaSaudita};
    default:
        return {MercadoInterno};
    }
}

const Company &companyOf(int code)
{
    for (const Company &c : companies) {
        if (c.code == code)
            return c;
    }
    Q_UNREACHABLE();
}

quint64 key(int a, int b, int c = 0)
{
    return (quint64(quint32(a)) << 40) ^ (quint64(quint32(b)) << 20) ^ quint64(quint32(c));
}

QVariant kilograms(int tenths)
{
    return tenths / 10.0;
}

// Weight ranges in tenths of kg.
int pieceWeight(DemoRandom &random, int pieceType)
{
    switch (pieceType) {
    case 1:
    case 4:
        return random.between(550, 950); // hindquarter
    case 2:
        return random.between(180, 320); // ponta de agulha
    case 3:
        return random.between(450, 850); // forequarter
    default:
        return random.between(80, 300); // trimmings and other cuts
    }
}

} // namespace

DemoProduction::DemoProduction(QSqlDatabase &db, const Options &options)
    : m_options(options), m_random(options.seed),
      m_loteAbate(db, QStringLiteral("LOTE_ABATE"),
                  {"ID_LOTE_ABATE", "CODIGO_EMPRESA", "DATA_ABATE", "SEQUENCIA", "ID_DESTINO_ABATE"}),
      m_dia(db, QStringLiteral("DIA"), {"ID_DIA", "NUMERO_DIA"}),
      m_carcacaPesagem(db, QStringLiteral("CARCACA_PESAGEM"),
                       {"ID_CARCACA_PESAGEM", "DATA_PESAGEM", "PESO_BANDA_A", "PESO_BANDA_B"}),
      m_registroAbate(db, QStringLiteral("REGISTRO_ABATE"),
                      {"ID_REGISTRO_ABATE", "CODIGO_EMPRESA", "DATA_ABATE", "SEQUENCIA_ABATE", "NUMERO_BRINCO",
                       "ID_DIA", "ID_LOTE_ABATE", "ID_CARCACA_PESAGEM", "ID_ENDERECO_ALMOXARIFADO",
                       "ID_ENDERECO_ALMOXARIFADO_B", "PROCEDENCIA_FINAL", "PROCEDENCIA_FINAL_B",
                       "CLASSIFICACAO_CHILE_A", "CLASSIFICACAO_CHILE_B"}),
      m_registroAbateDestino(db, QStringLiteral("REGISTRO_ABATE_DESTINO"),
                             {"ID_REGISTRO_ABATE", "BANDA", "ID_DESTINO_ABATE"}),
      m_loteEntrada(db, QStringLiteral("LOTE_ENTRADA"),
                    {"ID_LOTE_ENTRADA", "DATA_ABATE", "PROCEDENCIA", "ID_ENDERECO_ALMOXARIFADO",
                     "ID_ITEM_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO"}),
      m_loteEntradaDestino(db, QStringLiteral("LOTE_ENTRADA_DESTINO"), {"ID_LOTE_ENTRADA", "ID_DESTINO_ABATE"}),
      m_quarteio(db, QStringLiteral("QUARTEIO"),
                 {"ID_QUARTEIO", "ID_REGISTRO_ABATE", "ID_LOTE_ENTRADA", "BANDA", "ID_ENDERECO_ALMOXARIFADO",
                  "FORMA_PESAGEM"}),
      m_tabelaPcp(db, QStringLiteral("TABELA_PCP"),
                  {"ID_TABELA_PCP", "DESCRICAO", "ID_LINHA_PRODUCAO", "ID_FAMILIA", "DATA_ABERTURA"}),
      m_ordemProducao(db, QStringLiteral("ORDEM_PRODUCAO"), {"ID_ORDEM_PRODUCAO", "ID_TABELA_PCP", "DATA"}),
      m_pesagemDesossa(db, QStringLiteral("PESAGEM_DESOSSA"),
                       {"ID_PESAGEM_DESOSSA", "ID_ORDEM_PRODUCAO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "BANDA",
                        "PESO", "DATA_MOVIMENTO", "ID_ENDERECO_ALMOXARIFADO"}),
      m_recepcaoProduto(db, QStringLiteral("RECEPCAO_PRODUTO"),
                        {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "ID_ENTIDADE", "ID_DESTINO_ABATE", "DATA_RECEPCAO",
                         "NUMERO_NOTA_FISCAL"}),
      m_itemRecepcao(db, QStringLiteral("ITEM_RECEPCAO_PRODUTO"),
                     {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "ID_RECEPCAO_ITEM_RASTREADO",
                      "SEQUENCIAL_PRODUTO", "PESO"}),
      m_itemRastreado(db, QStringLiteral("RECEPCAO_ITEM_RASTREADO"),
                      {"ID_RECEPCAO_ITEM_RASTREADO", "SEQUENCIA_ABATE", "SEQUENCIA_LOTE_TRANSFERENCIA", "DIA", "SIF"})
{}

void DemoProduction::write()
{
    for (int day = 0; day < m_options.days; ++day)
        writeDay(day);
}

void DemoProduction::writeDay(int day)
{
    // Each day's choices come from a generator of its own, seeded by the seed and the date, and
    // every choice of the day depends on its date, never on its place in the period: a day has the
    // same rows (but for their ids) in a plant of one day and in a plant of years.
    m_random = DemoRandom(m_options.seed ^ (quint64(date(day).toJulianDay()) * 0x9E3779B97F4A7C15ULL));
    // Each company slaughters its share of the day; the first takes what the rounding leaves.
    std::array<int, std::tuple_size_v<decltype(companies)>> counts{};
    int assigned = 0;
    for (size_t i = 0; i < companies.size(); ++i) {
        counts[i] = m_options.carcassesPerDay * companies[i].sharePercent / 100;
        assigned += counts[i];
    }
    counts[0] += m_options.carcassesPerDay - assigned;

    for (size_t i = 0; i < companies.size(); ++i) {
        const int company = companies[i].code;
        const QVector<Carcass> slaughtered = slaughter(day, company, counts[i]);

        // Each deboning line of the company takes its share of every ten carcasses.
        int firstSlot = 0;
        for (const Line &line : lines) {
            if (line.company != company || line.sharePercent == 0)
                continue;
            const int slotCount = line.sharePercent / 10;
            QVector<Carcass> ofLine;
            for (const Carcass &carcass : slaughtered) {
                const int slot = (carcass.sequence - 1) % 10;
                if (slot >= firstSlot && slot < firstSlot + slotCount)
                    ofLine.append(carcass);
            }
            firstSlot += slotCount;
            receiveProducts(day, line.id, company);
            weighPieceLot(day, line.id, company);
            debone(day, line.id, ofLine);
        }
    }
}

// Slaughter lots of 12 to 40 head follow each other through the day; each carcass takes the
// habilitation of its lot unless it was disqualified.
QVector<DemoProduction::Carcass> DemoProduction::slaughter(int day, int company, int count)
{
    QVector<Carcass> carcasses;
    carcasses.reserve(count);
    int lot = 0, lotHabilitation = 0, leftInLot = 0, lotSequence = 0;
    for (int sequence = 1; sequence <= count; ++sequence) {
        if (leftInLot == 0) {
            leftInLot = m_random.between(12, 40);
            int pick = m_random.between(0, 99);
            for (const WeightedHabilitation &h : lotHabilitations) {
                lotHabilitation = h.habilitation;
                if ((pick -= h.weight) < 0)
                    break;
            }
            lot = nextId(LoteAbate);
            m_loteAbate.insert({lot, company, stamp(day, 0), ++lotSequence, lotHabilitation});
        }
        --leftInLot;
        const Carcass carcass = newCarcass(company, sequence);
        const int seconds = slaughterStart + (sequence - 1) * (slaughterLength / count) + m_random.between(0, 59);
        writeCarcass(day, carcass, lot, lotHabilitation, seconds);
        carcasses.append(carcass);
    }
    return carcasses;
}

// The rarer paths follow the slaughter sequence, so that every company-day of 50 head or more has
// each of them; the weights and the choice of chamber come from the generator.
DemoProduction::Carcass DemoProduction::newCarcass(int company, int sequence)
{
    Carcass c;
    c.record = nextId(Registro);
    c.sequence = sequence;
    c.company = company;
    c.quartered = sequence % 13 != 6;
    c.sidesInOneLot = sequence % 17 == 3;
    c.industrialForequarter = sequence % 37 == 12;

    // Storage over a cycle of 52 carcasses, which holds quartered and unquartered ones (every 13th,
    // from the 6th, is unquartered) in each case.
    const int cooling = coolingAddress(company, m_random.between(0, coolingAddressCount - 1));
    c.sideAddress[0] = c.sideAddress[1] = cooling;
    switch (sequence % 52) {
    case 10:
    case 45:
        c.sideAddress[0] = c.sideAddress[1] = sequestrationAddress(company);
        break;
    case 30:
        c.sideAddress[1] = sequestrationAddress(company);
        break;
    case 15:
    case 32:
        c.sideAddress[0] = c.sideAddress[1] = 0; // hung on the rail outside the chambers
        break;
    }

    for (auto &side : c.pieceWeights) {
        side[Hindquarter] = pieceWeight(m_random, 1);
        side[Forequarter] = pieceWeight(m_random, 3);
        side[Ponta] = m_random.percent(15) ? pieceWeight(m_random, 2) : 0;
    }
    return c;
}

void DemoProduction::writeCarcass(int day, const Carcass &c, int slaughterLot, int lotHabilitation,
                                  int slaughterSeconds)
{
    const bool keepsSidesApart = companyOf(c.company).keepsSidesApart;

    // Final habilitation of each side: the lot's, a side disqualified to the domestic market, or
    // none (the lot's then applies).
    int finalA = lotHabilitation, finalB = lotHabilitation;
    if (c.sequence % 19 == 4)
        finalB = MercadoInterno;
    if (!keepsSidesApart && finalB != finalA)
        finalA = finalB; // a plant that does not keep sides apart disqualifies the whole carcass
    const bool noFinal = c.sequence % 23 == 7;

    QVariant chileA = nullText, chileB = nullText;
    static const char *const chileClasses[] = {"V", "C", "U", "N", "O"};
    const int chile = c.sequence % 11;
    if (chile == 1 || chile == 3)
        chileA = QString::fromLatin1(chileClasses[m_random.below(5)]);
    if (chile == 2 || chile == 3)
        chileB = QString::fromLatin1(chileClasses[m_random.below(5)]);

    QVariant dia = nullInteger;
    if (m_random.percent(70)) {
        dia = nextId(Dia);
        m_dia.insert({dia, sisbovNumber()});
    }

    int sideWeight[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        for (int tenths : c.pieceWeights[side])
            sideWeight[side] += tenths;
        sideWeight[side] = sideWeight[side] * 102 / 100; // hot weight, before chilling
    }
    const int carcassWeighing = nextId(Carcaca);
    m_carcacaPesagem.insert(
        {carcassWeighing, stamp(day, slaughterSeconds + 1200), kilograms(sideWeight[0]), kilograms(sideWeight[1])});

    const auto address = [](int id) { return id ? QVariant(id) : nullInteger; };
    m_registroAbate.insert({c.record, c.company, stamp(day, 0), c.sequence,
                            QString::number(m_random.between(100000, 999999)), dia, slaughterLot, carcassWeighing,
                            address(c.sideAddress[0]), keepsSidesApart ? address(c.sideAddress[1]) : nullInteger,
                            noFinal ? nullInteger : QVariant(finalA),
                            noFinal || !keepsSidesApart ? nullInteger : QVariant(finalB), chileA, chileB});

    const int finals[2] = {finalA, finalB};
    for (int side = 0; side < 2; ++side) {
        for (int habilitation : conformsTo(finals[side]))
            m_registroAbateDestino.insert({c.record, side + 1, habilitation});
    }
}

// The line's carcasses enter deboning in batches; each batch fills one entry lot per side, and a
// few carcasses put both sides into the lot of side A. Deboning starts in the afternoon and runs
// past midnight; the pieces go to the day's order of their family.
void DemoProduction::debone(int day, int line, const QVector<Carcass> &carcasses)
{
    if (carcasses.isEmpty())
        return;
    const int interval = deboningLength / int(carcasses.size());
    int lots[2] = {0, 0};
    for (int i = 0; i < carcasses.size(); ++i) {
        const Carcass &c = carcasses[i];
        const int batch = i / carcassesPerEntryBatch;
        if (i % carcassesPerEntryBatch == 0) {
            // One batch in five was assigned a habilitation when it entered deboning.
            const QVariant provenance =
                (dayNumber(day) + line + batch) % 5 == 2 ? QVariant(int(MercadoInterno)) : nullInteger;
            lots[0] = entryLot(date(day), provenance, nullInteger, nullInteger, nullInteger);
            lots[1] = entryLot(date(day), nullInteger, nullInteger, nullInteger, nullInteger);
        }
        const int room = deboningRoomAddress(c.company);
        int when = deboningStart + i * interval + m_random.between(0, qMax(0, interval / 2));
        for (int side = 0; side < 2; ++side) {
            const int lot = (side == 1 && c.sidesInOneLot) ? lots[0] : lots[side];
            if (!c.quartered) {
                const int tenths =
                    c.pieceWeights[side][Hindquarter] + c.pieceWeights[side][Forequarter] + c.pieceWeights[side][Ponta];
                weigh(dailyOrder(day, line, MeiaCarcaca), lot, c.record, side + 1, tenths, stamp(day, when), room);
                when += m_random.between(60, 150);
                continue;
            }
            m_quarteio.insert({nextId(Quarteio), c.record, lot, side + 1,
                               c.sideAddress[side] ? c.sideAddress[side] : room, QStringLiteral("Q")});
            const int families[3] = {TraseiroEspecial,
                                     (side == 0 && c.industrialForequarter) ? int(CarneIndustrial) : int(Dianteiro),
                                     PontaDeAgulha};
            for (int piece = Hindquarter; piece <= Ponta; ++piece) {
                if (c.pieceWeights[side][piece] == 0)
                    continue;
                weigh(dailyOrder(day, line, families[piece]), lot, c.record, side + 1, c.pieceWeights[side][piece],
                      stamp(day, when), c.sideAddress[side] ? nullInteger : QVariant(room));
                when += m_random.between(25, 70);
            }
        }
    }
}

// Early in the afternoon the line weighs, piece by piece, a lot of quarters that came without
// slaughter record; they count as domestic market.
void DemoProduction::weighPieceLot(int day, int line, int company)
{
    const int families[3] = {TraseiroEspecial, Dianteiro, PontaDeAgulha};
    const int pieceTypes[3] = {1, 3, 2};
    const int kind = (dayNumber(day) + line) % 3;
    const QVariant addresses[3] = {storageAddress(company), sequestrationAddress(company), nullInteger};
    const QVariant address = addresses[dayNumber(day) % 3];

    const int lot = entryLot(date(day), nullInteger, address, nullInteger, nullInteger);
    m_loteEntradaDestino.insert({lot, int(MercadoInterno)});
    m_loteEntradaDestino.insert({lot, int(China)});
    m_quarteio.insert({nextId(Quarteio), nullInteger, lot, nullInteger, address, QStringLiteral("P")});

    const int order = dailyOrder(day, line, families[kind]);
    int when = 13 * hour + m_random.between(0, 600);
    for (int piece = m_random.between(4, 8); piece > 0; --piece) {
        weigh(order, lot, nullInteger, nullInteger, pieceWeight(m_random, pieceTypes[kind]), stamp(day, when),
              deboningRoomAddress(company));
        when += m_random.between(60, 240);
    }
}

// In the morning the line deboned one reception of products from another plant: one item of each
// product, most of them traced to the supplier's carcass.
void DemoProduction::receiveProducts(int day, int line, int company)
{
    static const Habilitation receptionHabilitations[] = {UniaoEuropeia, MercadoInterno, China};
    const int supplierIndex = (dayNumber(day) + line) % supplierCount;
    const int habilitation = receptionHabilitations[(dayNumber(day) + line) % 3];
    const int reception = nextId(Recepcao);
    m_recepcaoProduto.insert({reception, company, supplier(supplierIndex), habilitation, stamp(day, 7 * hour + 1800),
                              m_random.between(10000, 999999)});

    const QVariant addresses[3] = {storageAddress(company), sequestrationAddress(company), nullInteger};
    const QVariant sides[3] = {1, 2, nullInteger};
    const int order = dailyOrder(day, line, QuartosRecebidos);
    int when = 9 * hour + m_random.between(0, 900);
    for (int i = 0; i < productCount; ++i) {
        QVariant traced = nullInteger;
        if ((i + dayNumber(day)) % 4 != 3) {
            traced = nextId(ItemRastreado);
            m_itemRastreado.insert({traced, m_random.between(1, 900), m_random.between(1, 40), sisbovNumber(),
                                    supplierSif(supplierIndex)});
        }
        const int tenths = pieceWeight(m_random, productPieceType(i));
        const int item = nextId(ItemRecepcao);
        m_itemRecepcao.insert({item, reception, traced, product(i), kilograms(tenths)});

        const int lot = entryLot(date(day - 1), nullInteger, addresses[i % 3], item, product(i));
        m_loteEntradaDestino.insert({lot, int(MercadoInterno)});
        if (habilitation != MercadoInterno)
            m_loteEntradaDestino.insert({lot, habilitation});
        m_quarteio.insert({nextId(Quarteio), nullInteger, lot, sides[i % 3], addresses[i % 3], QStringLiteral("P")});
        weigh(order, lot, nullInteger, sides[i % 3], tenths, stamp(day, when), receivingDockAddress(company));
        when += m_random.between(120, 400);
    }
}

int DemoProduction::entryLot(const QDate &slaughterDay, const QVariant &provenance, const QVariant &address,
                             const QVariant &receivedItem, const QVariant &product)
{
    const int lot = nextId(LoteEntrada);
    m_loteEntrada.insert({lot, slaughterDay.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), provenance, address,
                          receivedItem, product});
    return lot;
}

// A production order runs a calendar week (Monday to Sunday) on its line and family; it has one
// daily order per day it is used.
int DemoProduction::dailyOrder(int day, int line, int family)
{
    const int week = dayNumber(day) / 7;
    int &order = m_orders[key(line, family, week)];
    if (order == 0) {
        order = nextId(TabelaPcp);
        m_tabelaPcp.insert(
            {order, QStringLiteral("DESOSSA %1").arg(familyDescription(family)), line, family, stamp(day, 6 * hour)});
    }
    int &daily = m_dailyOrders[key(order, day)];
    if (daily == 0) {
        daily = nextId(Ordem);
        m_ordemProducao.insert({daily, order, stamp(day, 0)});
    }
    return daily;
}

void DemoProduction::weigh(int order, int lot, const QVariant &record, const QVariant &side, int tenths,
                           const QVariant &when, const QVariant &address)
{
    m_pesagemDesossa.insert({nextId(Pesagem), order, lot, record, side, kilograms(tenths), when, address});
}

// A SISBOV identification: 15 digits.
QString DemoProduction::sisbovNumber()
{
    return QStringLiteral("105%1").arg(qulonglong(m_random.below(1000000000000ULL)), 12, 10, QLatin1Char('0'));
}

QString DemoProduction::stamp(int day, int seconds) const
{
    const QDate d = date(day).addDays(seconds / 86400);
    const int s = seconds % 86400;
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), s / 3600, s / 60 % 60,
                             s % 60);
}
