#!/usr/bin/python3
"""Prints a workbook as a spreadsheet reader sees it, as JSON: each worksheet's name, its rows
of cells written "kind:value" (number, text, date; "empty" for none) and its column widths."""
import datetime
import json
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def cell(value):
    if value is None:
        return "empty"
    if isinstance(value, datetime.datetime):
        return "date:" + value.isoformat()
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return "number:" + repr(value)
    return "text:" + str(value)


sheets = []
for sheet in openpyxl.load_workbook(sys.argv[1]).worksheets:
    rows = [[cell(c.value) for c in row] for row in sheet.iter_rows()]
    if rows == [["empty"]]:
        rows = []
    widths = [sheet.column_dimensions[get_column_letter(i)].width for i in range(1, sheet.max_column + 1)]
    sheets.append({"name": sheet.title, "rows": rows, "widths": widths})
print(json.dumps(sheets))
