#!/usr/bin/python3
"""Baseline for the R13 PDF benchmark: lays the rows of `r13 render --csv` out with ReportLab
(Debian python3-reportlab) as a grouped table -- one table per entry date and production order with
its title line, the report's columns and the order's totals -- on A4 portrait, and prints the time
taken. Cells are plain strings (the conformity text is not wrapped), which keeps the baseline fast.

    reportlab_baseline.py ROWS.csv OUT.pdf
"""
import csv
import itertools
import sys
import time

from reportlab.lib import colors
from reportlab.lib.pagesizes import A4
from reportlab.lib.units import mm
from reportlab.platypus import LongTable, SimpleDocTemplate, Spacer, TableStyle

COLUMNS = [("CAMARA", "Câmara", 14.0), ("LOTE", "Lote", 9.5), ("SEQUENCIA_ABATE", "Seq.", 9.3),
           ("BANDA", "Banda", 11.1), ("NUMERO_DIA", "SISBOV", 33.6), ("PESO", "Peso (kg)", 22.0),
           ("CODIGO_SIF", "SIF", 8.7), ("HORARIO_DESOSSA", "Horário", 21.4), ("DESTINO", "Habilitação", 18.8),
           ("STATUS", "Conforme Para", 49.0)]


def weight(text):
    return f"{float(text or 0):,.3f}".replace(",", "X").replace(".", ",").replace("X", ".")


def main():
    rows_file, out_file = sys.argv[1], sys.argv[2]
    start = time.perf_counter()
    with open(rows_file, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    style = TableStyle([("FONT", (0, 0), (-1, -1), "Helvetica", 7), ("FONT", (0, 0), (-1, 1), "Helvetica-Bold", 8),
                        ("GRID", (0, 1), (-1, -2), 0.25, colors.black), ("BACKGROUND", (0, 0), (-1, 0), colors.lightgrey),
                        ("SPAN", (0, 0), (-1, 0)), ("ALIGN", (0, 2), (5, -1), "RIGHT"), ("VALIGN", (0, 0), (-1, -1), "TOP"),
                        ("FONT", (0, -1), (-1, -1), "Helvetica-Bold", 8)])
    story = []
    for (day, order), group in itertools.groupby(rows, key=lambda r: (r["DATA_ENTRADA"], r["OP"])):
        group = list(group)
        data = [[f"OP: {group[0]['OP_DESCRICAO']}   Data: {day[:10]}   Linha: {group[0]['LINHA_PRODUCAO_OP']}"]
                + [""] * (len(COLUMNS) - 1), [title for _, title, _ in COLUMNS]]
        total = 0.0
        for r in group:
            total += float(r["PESO"] or 0)
            data.append([r["CAMARA"], r["LOTE"], r["SEQUENCIA_ABATE"], r["BANDA"], r["NUMERO_DIA"], weight(r["PESO"]),
                         r["CODIGO_SIF"], r["HORARIO_DESOSSA"], r["DESTINO"], r["STATUS"][:40]])
        data.append(["Total OP", "", str(len(group)), "Peças", "", weight(total) + " kg", "", "", "", ""])
        table = LongTable(data, colWidths=[w * mm for _, _, w in COLUMNS], repeatRows=2)
        table.setStyle(style)
        story += [table, Spacer(1, 3 * mm)]
    doc = SimpleDocTemplate(out_file, pagesize=A4, leftMargin=6.35 * mm, rightMargin=6.35 * mm,
                            topMargin=6.35 * mm, bottomMargin=6.35 * mm)
    doc.build(story)
    elapsed = time.perf_counter() - start
    print(f"ReportLab: {len(rows)} rows laid out in {elapsed:.1f} s ({elapsed / len(rows) * 10000:.2f} s per 10,000 rows)")


if __name__ == "__main__":
    main()
