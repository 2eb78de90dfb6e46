#pragma once

#include "plantgen/DemoRandom.h"
#include "plantgen/TableWriter.h"

#include <QDate>
#include <QHash>
#include <QVector>

class QSqlDatabase;

// The demo plant's daily production over a period: slaughter lots and carcasses, the habilitations
// each side conforms to, quartering, deboning entry lots, production orders, deboning weighings,
// lots weighed by piece and received products. Each day's choices come from a generator seeded by the
// seed and the date, in a fixed order, so the same seed gives a day the same rows in every period.
class DemoProduction
{
public:
    struct Options
    {
        QDate start;
        int days = 0;
        int carcassesPerDay = 0;
        quint64 seed = 0;
    };

    DemoProduction(QSqlDatabase &db, const Options &options);
    void write();

private:
    struct Carcass
    {
        int record = 0;
        int sequence = 0;
        int company = 0;
        bool quartered = true;
        bool sidesInOneLot = false;
        bool industrialForequarter = false;
        int sideAddress[2] = {0, 0}; // where each side hung before deboning, 0 for none
        int pieceWeights[2][3] = {}; // tenths of kg per side: hindquarter, forequarter, ponta de agulha
    };

    void writeDay(int day);
    QVector<Carcass> slaughter(int day, int company, int count);
    void debone(int day, int line, const QVector<Carcass> &carcasses);
    void weighPieceLot(int day, int line, int company);
    void receiveProducts(int day, int line, int company);

    Carcass newCarcass(int company, int sequence);
    void writeCarcass(int day, const Carcass &carcass, int slaughterLot, int lotHabilitation, int slaughterSeconds);
    int entryLot(const QDate &slaughterDay, const QVariant &provenance, const QVariant &address,
                 const QVariant &receivedItem, const QVariant &product);
    int dailyOrder(int day, int line, int family);
    void weigh(int order, int lot, const QVariant &record, const QVariant &side, int tenths, const QVariant &when,
               const QVariant &address);
    QString sisbovNumber();

    QDate date(int day) const { return m_options.start.addDays(day); }
    // The day's number in the calendar (Julian day; a multiple of 7 is a Monday), for the choices
    // that cycle over the days.
    int dayNumber(int day) const { return int(date(day).toJulianDay()); }
    QString stamp(int day, int seconds) const;
    int nextId(int counter) { return ++m_lastId[counter]; }

    Options m_options;
    DemoRandom m_random;
    TableWriter m_loteAbate, m_dia, m_carcacaPesagem, m_registroAbate, m_registroAbateDestino;
    TableWriter m_loteEntrada, m_loteEntradaDestino, m_quarteio, m_tabelaPcp, m_ordemProducao, m_pesagemDesossa;
    TableWriter m_recepcaoProduto, m_itemRecepcao, m_itemRastreado;
    QHash<quint64, int> m_orders; // (line, family, week) -> ID_TABELA_PCP
    QHash<quint64, int> m_dailyOrders; // (ID_TABELA_PCP, day) -> ID_ORDEM_PRODUCAO
    int m_lastId[12] = {};
};
