#!/usr/bin/env python3
"""Writes a rich demo sheet 1 (data11.sch and datat11.sch, CR LF) into a folder.

The items are placed relative to today, numbered as the program numbers days:
day 1 is Monday 1 January 2018, each later Gregorian day one more. The sheet
holds activities, notes, materials, concluded items, delay periods, a late
activity and a late material, linked items (one of them past the right edge),
a phone item, items with contacts and a title too long for its bar.

usage: make_demo_sheet.py FOLDER [--today YYYY-MM-DD]
"""
import argparse
import datetime
import os
import sys

EPOCH = datetime.date(2017, 12, 31)  # day 0


def day_number(d):
    return (d - EPOCH).days


def items(t):
    # (start, end, y, kind, link, person, contact, [line1 .. line5])
    return [
        # 0: an activity over today, a person and a phone number
        (t - 1, t + 1, 60, 1, -1, 3, "339 1234567",
         ["Riunione di cantiere", "con il direttore lavori", "ufficio tecnico", "", ""]),
        # 1: a one-day note with notes of its own (the tab under the bar)
        (t + 2, t + 2, 130, 2, -1, 0, "",
         ["Chiamare fornitore", "per i campioni", "", "chiedere lo sconto", "entro venerdi"]),
        # 2: a material, followed by item 8
        (t + 1, t + 3, 190, 3, -1, 0, "",
         ["Consegna piastrelle", "bancali 4", "magazzino nord", "", ""]),
        # 3: a concluded activity, followed by its delay period 7
        (t - 5, t - 3, 250, 6, -1, 4, "",
         ["Sopralluogo", "Concluso", "", "", ""]),
        # 4: a concluded material, followed by its delay period 12
        (t - 4, t - 2, 330, 9, -1, 0, "",
         ["Fornitura cavi", "Concluso", "", "", ""]),
        # 5: a late activity (4 days): its delay marker shows the contact
        (t - 6, t - 4, 400, 1, -1, 9, "info@rossi.it",
         ["Preventivo impianto", "elettrico", "", "", ""]),
        # 6: a late material (5 days)
        (t - 8, t - 5, 470, 3, -1, 0, "",
         ["Ordine serramenti", "in ritardo", "", "", ""]),
        # 7: the delay period of item 3
        (t - 3, t - 1, 300, 7, 3, 0, "",
         ["Concluso ", "ritardo sopralluogo", "", "", ""]),
        # 8: follows item 2
        (t + 3, t + 5, 250, 1, 2, 6, "",
         ["Posa piastrelle", "bagno e cucina", "squadra 2", "", ""]),
        # 9: follows item 8, past the right edge: its connector only
        (t + 12, t + 14, 330, 1, 8, 0, "",
         ["Collaudo", "", "", "", ""]),
        # 10: imported from the phone (person 7 + 50)
        (t, t + 2, 540, 1, -1, 57, "",
         ["Richiamare cliente", "da smartphone", "", "", ""]),
        # 11: a two-day bar with a title too long for it
        (t + 3, t + 4, 610, 1, -1, 0, "",
         ["Verifica documentazione tecnica e certificazioni dei materiali forniti",
          "seconda riga", "terza riga", "", ""]),
        # 12: the delay period of item 4
        (t - 2, t - 1, 380, 8, 4, 0, "",
         ["Materiale ", "ritardo cavi", "", "", ""]),
        # 13: a long activity with an e-mail contact and the warning icon
        (t - 2, t + 4, 660, 1, -1, 9, "mario.rossi@example.it",
         ["Manutenzione caldaia", "condominio via Roma 12", "", "", ""]),
    ]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("folder")
    ap.add_argument("--today", help="the date to place the items around (default: the local date)")
    a = ap.parse_args()
    today = datetime.date.fromisoformat(a.today) if a.today else datetime.date.today()
    t = day_number(today)
    os.makedirs(a.folder, exist_ok=True)
    data, text = [], []
    for (s, e, y, kind, link, person, contact, lines) in items(t):
        assert not any("|" in line for line in lines), "a text line never holds |"
        data.append("%d|%d|%d|%d|%d|%d|%s" % (s, e, y, kind, link, person, contact))
        text.append("|".join(lines))
    for name, rows in (("data11.sch", data), ("datat11.sch", text)):
        with open(os.path.join(a.folder, name), "wb") as f:
            f.write("".join(r + "\r\n" for r in rows).encode("latin-1"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
