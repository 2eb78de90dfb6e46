#pragma once

#include "traceability/UDeDadosParaJSON.h"

#include <QVector>
#include <QPair>
#include <QString>

// An ordered list of (column name, entry) pairs that owns its entries. It is neither sorted nor kept
// free of duplicate keys: lookups take the first entry under a key.
class TMapeamentoDadosParaJSON
{
public:
    TMapeamentoDadosParaJSON() = default;
    ~TMapeamentoDadosParaJSON();
    TMapeamentoDadosParaJSON(const TMapeamentoDadosParaJSON &) = delete;
    TMapeamentoDadosParaJSON &operator=(const TMapeamentoDadosParaJSON &) = delete;

    // Adds the entry under its own column name and takes ownership of it.
    void Add(TDeDadosParaJSON *entry);

    int Count() const { return int(m_items.size()); }
    QString Key(int index) const { return m_items.at(index).first; }
    TDeDadosParaJSON *Entry(int index) const { return m_items.at(index).second; }
    // First entry whose key equals the column name (exact comparison), or nullptr.
    TDeDadosParaJSON *Find(const QString &nomeColunaDataSet) const;

private:
    QVector<QPair<QString, TDeDadosParaJSON *>> m_items;
};

// The column-to-JSON vocabulary of the outside traceability service, one map per kind of record.
// Built at library start and freed at unload; null outside that span.
extern TMapeamentoDadosParaJSON *MapeamentoEscalaAbate; // slaughter lot with farm and producer
extern TMapeamentoDadosParaJSON *MapeamentoNotaFiscal; // producer invoice
extern TMapeamentoDadosParaJSON *MapeamentoTipificacao; // classification of one carcass
extern TMapeamentoDadosParaJSON *MapeamentoPesagemLote; // carcass weighing with lot
extern TMapeamentoDadosParaJSON *MapeamentoPesagem; // carcass weighing
extern TMapeamentoDadosParaJSON *MapeamentoCarcacaLote; // carcass with lot, without weight
extern TMapeamentoDadosParaJSON *MapeamentoVinculoLote; // supplier and sequence range of a lot
extern TMapeamentoDadosParaJSON *MapeamentoLadoCarcaca; // carcass side

// Builds the eight maps in their fixed order (library start).
void CriarMapeamentosDadosParaJSON();
// Frees every entry of every map, then the maps (library unload). Safe to call when not built.
void LiberarMapeamentosDadosParaJSON();
