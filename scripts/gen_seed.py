#!/usr/bin/env python3
"""Generates src/emulator/seed/orvdemo.sql, library ORVDEMO of the DEMO400 demo host: tables, DDS files, source.
Deterministic (fixed random seed): a rerun reproduces the file byte for byte; commit both together.
Rerun after editing, from the repository root:  python3 scripts/gen_seed.py"""

import random
from datetime import date, datetime, time, timedelta
from decimal import Decimal, ROUND_HALF_UP
from pathlib import Path

LIB = "ORVDEMO"
# Everything (order status, open balances, paid dates) is consistent as of this day.
AS_OF = date(2026, 3, 2)
OUT = Path(__file__).resolve().parent.parent / "src" / "emulator" / "seed" / "orvdemo.sql"
ROWS_PER_INSERT = 50

rng = random.Random(400)


# ---------------------------------------------------------------- literals

def q(s):
    return "'" + s.replace("'", "''") + "'"


def lit(v):
    if v is None:
        return "NULL"
    if isinstance(v, str):
        return q(v)
    if isinstance(v, Decimal):
        return format(v, "f")
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return repr(v)
    if isinstance(v, datetime):
        return q(v.strftime("%Y-%m-%d-%H.%M.%S.%f"))
    if isinstance(v, date):
        return q(v.isoformat())
    if isinstance(v, time):
        return q(v.strftime("%H.%M.%S"))
    raise TypeError(repr(v))


def money(x):
    return Decimal(x).quantize(Decimal("0.01"), ROUND_HALF_UP)


def ymd(d):
    """Old RPG files keep dates as NUMERIC(8,0) yyyymmdd; 0 means no date."""
    return 0 if d is None else d.year * 10000 + d.month * 100 + d.day


# ---------------------------------------------------------------- calendar

# Fixed-date closures only; the floating holidays do not matter for demo data.
HOLIDAYS = {(1, 1), (7, 4), (12, 24), (12, 25), (12, 31)}


def is_bday(d):
    return d.weekday() < 5 and (d.month, d.day) not in HOLIDAYS


def add_bdays(d, n):
    while n > 0:
        d += timedelta(days=1)
        if is_bday(d):
            n -= 1
    return d


def next_bday_on_or_after(d):
    while not is_bday(d):
        d += timedelta(days=1)
    return d


def bdays_between(a, b):
    d, out = a, []
    while d <= b:
        if is_bday(d):
            out.append(d)
        d += timedelta(days=1)
    return out


# ---------------------------------------------------------------- table model

class Col:
    def __init__(self, name, type_, text, heading, null=""):
        assert len(name) <= 10, name
        assert len(text) <= 50, text
        segs = heading.split("|")
        assert 1 <= len(segs) <= 3 and all(len(s) <= 20 for s in segs), heading
        self.name, self.type, self.text, self.heading, self.null = name, type_, text, segs, null


class Table:
    def __init__(self, name, text, cols, pf_key=None, pk=None, fmt=None):
        assert len(name) <= 10 and len(text) <= 50
        self.name, self.text, self.cols = name, text, cols
        self.pf_key = pf_key      # DDS-described file: key fields
        self.pk = pk              # SQL table: primary key
        self.fmt = fmt            # DDS record format name
        self.rows = []


def dds_cols(*fields):
    # DDS fields are never null; WITH DEFAULT mirrors what the DDS compiler gives them.
    return [Col(n, t, x, h, "NOT NULL WITH DEFAULT") for n, t, x, h in fields]


PRODCLASS = Table("PRODCLASS", "Product classes", [
    Col("CLASSCODE", "CHAR(4)", "Product class code", "Class|Code", "NOT NULL"),
    Col("CLASSDESC", "VARCHAR(40)", "Product class description", "Class|Description", "NOT NULL"),
    Col("GLACCT", "INTEGER", "Sales general ledger account", "Sales|GL Account", "NOT NULL"),
    Col("TARGETMRG", "DECIMAL(5,2)", "Target gross margin percent", "Target|Margin %", "NOT NULL WITH DEFAULT"),
    Col("REORDDAYS", "SMALLINT", "Reorder lead time in days", "Reorder|Lead Days", "NOT NULL WITH DEFAULT"),
    Col("UPDATED", "TIMESTAMP", "Last changed", "Last|Changed", "NOT NULL WITH DEFAULT"),
], pk=["CLASSCODE"])

WAREHOUSE = Table("WAREHOUSE", "Warehouses", [
    Col("WHID", "CHAR(3)", "Warehouse code", "Whse", "NOT NULL"),
    Col("WHNAME", "VARCHAR(30)", "Warehouse name", "Warehouse|Name", "NOT NULL"),
    Col("CITY", "VARCHAR(25)", "City", "City", "NOT NULL"),
    Col("STATE", "CHAR(2)", "State", "State", "NOT NULL"),
    Col("OPENTIME", "TIME", "Dock opens", "Dock|Opens", "NOT NULL"),
    Col("CLOSETIME", "TIME", "Dock closes", "Dock|Closes", "NOT NULL"),
    Col("DOCKDOORS", "SMALLINT", "Number of dock doors", "Dock|Doors", "NOT NULL WITH DEFAULT"),
    Col("SQFEET", "INTEGER", "Floor space in square feet", "Floor Space|Sq Ft", "NOT NULL WITH DEFAULT"),
], pk=["WHID"])

SALESREP = Table("SALESREP", "Sales representatives", [
    Col("REPID", "CHAR(3)", "Sales rep code", "Rep|Code", "NOT NULL"),
    Col("REPNAME", "VARCHAR(40)", "Sales rep name", "Sales Rep|Name", "NOT NULL"),
    Col("REGION", "VARCHAR(20)", "Sales region", "Region", "NOT NULL"),
    Col("EMAIL", "VARCHAR(60)", "E-mail address", "E-mail", "NOT NULL WITH DEFAULT"),
    Col("PHONEEXT", "SMALLINT", "Phone extension", "Phone|Ext", "NOT NULL WITH DEFAULT"),
    Col("HIREDATE", "DATE", "Date hired", "Hire|Date", "NOT NULL"),
    Col("COMMRATE", "DECIMAL(5,4)", "Commission rate", "Commission|Rate", "NOT NULL WITH DEFAULT"),
    Col("LYSALES", "DECIMAL(11,2)", "Invoiced sales 2025 before tax", "Sales|2025", "NOT NULL WITH DEFAULT"),
    Col("MGRID", "CHAR(3)", "Reports to (rep code), null for managers", "Manager|Code"),
], pk=["REPID"])

CUSTMAST = Table("CUSTMAST", "Customer master", dds_cols(
    ("CMCUST", "NUMERIC(6,0)", "Customer number", "Customer|Number"),
    ("CMNAME", "CHAR(40)", "Customer name", "Customer|Name"),
    ("CMADR1", "CHAR(35)", "Address line 1", "Address|Line 1"),
    ("CMADR2", "CHAR(35)", "Address line 2", "Address|Line 2"),
    ("CMCITY", "CHAR(25)", "City", "City"),
    ("CMSTATE", "CHAR(2)", "State or province", "State|Prov"),
    ("CMZIP", "CHAR(10)", "Zip or postal code", "Zip|Code"),
    ("CMCNTRY", "CHAR(2)", "Country code", "Country"),
    ("CMPHONE", "CHAR(15)", "Telephone number", "Telephone|Number"),
    ("CMCRLIM", "DECIMAL(11,2)", "Credit limit", "Credit|Limit"),
    ("CMBAL", "DECIMAL(11,2)", "Open balance", "Open|Balance"),
    ("CMSREP", "CHAR(3)", "Sales rep code", "Sales|Rep"),
    ("CMTERMS", "NUMERIC(3,0)", "Payment terms in days", "Terms|Days"),
    ("CMDISC", "DECIMAL(4,2)", "Discount percent", "Disc|Pct"),
    ("CMTAXEX", "CHAR(1)", "Tax exempt Y/N", "Tax|Exempt"),
    ("CMOPEN", "NUMERIC(8,0)", "Date opened YYYYMMDD", "Date|Opened"),
    ("CMSTAT", "CHAR(1)", "Status A=active H=hold I=inactive", "Status"),
), pf_key=["CMCUST"], fmt="CUSTMASTR")

ITEMMAST = Table("ITEMMAST", "Item master", dds_cols(
    ("IMITEM", "CHAR(15)", "Item number", "Item|Number"),
    ("IMDESC", "CHAR(30)", "Item description", "Item|Description"),
    ("IMUOM", "CHAR(2)", "Unit of measure", "U/M"),
    ("IMCLASS", "CHAR(4)", "Product class", "Item|Class"),
    ("IMPRICE", "DECIMAL(9,2)", "List price", "List|Price"),
    ("IMCOST", "DECIMAL(9,4)", "Standard cost", "Standard|Cost"),
    ("IMONHAND", "NUMERIC(7,0)", "Quantity on hand", "Qty|On Hand"),
    ("IMALLOC", "NUMERIC(7,0)", "Quantity allocated to orders", "Qty|Allocated"),
    ("IMREORD", "NUMERIC(7,0)", "Reorder point", "Reorder|Point"),
    ("IMWHSE", "CHAR(3)", "Stocking warehouse", "Whse"),
    ("IMWEIGHT", "NUMERIC(7,3)", "Shipping weight in pounds", "Weight|Lbs"),
    ("IMSTAT", "CHAR(1)", "Status A=active D=discontinued", "Status"),
), pf_key=["IMITEM"], fmt="ITEMMASTR")

ORDHDR = Table("ORDHDR", "Order header", dds_cols(
    ("OHORD", "NUMERIC(7,0)", "Order number", "Order|Number"),
    ("OHCUST", "NUMERIC(6,0)", "Customer number", "Customer|Number"),
    ("OHDATE", "NUMERIC(8,0)", "Order date YYYYMMDD", "Order|Date"),
    ("OHREQDT", "NUMERIC(8,0)", "Requested ship date YYYYMMDD", "Requested|Ship Date"),
    ("OHSHPDT", "NUMERIC(8,0)", "Ship date YYYYMMDD, 0 if not shipped", "Ship|Date"),
    ("OHSTAT", "CHAR(1)", "Status O=open S=shipped I=invoiced X=cancel", "Order|Status"),
    ("OHSREP", "CHAR(3)", "Sales rep code", "Sales|Rep"),
    ("OHCUSTPO", "CHAR(15)", "Customer purchase order", "Customer|PO Number"),
    ("OHSHPVIA", "CHAR(4)", "Ship via code", "Ship|Via"),
    ("OHENTBY", "CHAR(10)", "Entered by user", "Entered|By"),
    ("OHTOTAL", "DECIMAL(11,2)", "Order total before tax", "Order|Total"),
), pf_key=["OHORD"], fmt="ORDHDRR")

ORDDTL = Table("ORDDTL", "Order detail lines", dds_cols(
    ("ODORD", "NUMERIC(7,0)", "Order number", "Order|Number"),
    ("ODLINE", "NUMERIC(3,0)", "Line number", "Line"),
    ("ODITEM", "CHAR(15)", "Item number", "Item|Number"),
    ("ODQTY", "NUMERIC(7,0)", "Quantity ordered", "Qty|Ordered"),
    ("ODSHPQ", "NUMERIC(7,0)", "Quantity shipped", "Qty|Shipped"),
    ("ODUOM", "CHAR(2)", "Unit of measure", "U/M"),
    ("ODPRICE", "DECIMAL(9,2)", "Unit price", "Unit|Price"),
    ("ODDISC", "DECIMAL(4,2)", "Discount percent", "Disc|Pct"),
    ("ODAMT", "DECIMAL(11,2)", "Extended amount", "Extended|Amount"),
), pf_key=["ODORD", "ODLINE"], fmt="ORDDTLR")

INVOICES = Table("INVOICES", "Customer invoices", [
    Col("INVNUM", "INTEGER", "Invoice number", "Invoice|Number", "NOT NULL"),
    Col("ORDERNO", "NUMERIC(7,0)", "Order number", "Order|Number", "NOT NULL"),
    Col("CUSTNO", "NUMERIC(6,0)", "Customer number", "Customer|Number", "NOT NULL"),
    Col("INVDATE", "DATE", "Invoice date", "Invoice|Date", "NOT NULL"),
    Col("DUEDATE", "DATE", "Due date", "Due|Date", "NOT NULL"),
    Col("LINECOUNT", "SMALLINT", "Number of invoice lines", "Lines", "NOT NULL WITH DEFAULT"),
    Col("AMOUNT", "DECIMAL(11,2)", "Invoice amount before tax (USD)", "Amount|USD", "NOT NULL"),
    Col("TAXRATE", "REAL", "Sales tax rate", "Tax|Rate", "NOT NULL WITH DEFAULT"),
    Col("TAXAMT", "DECIMAL(9,2)", "Sales tax amount (USD)", "Tax|Amount", "NOT NULL WITH DEFAULT"),
    Col("CURRENCY", "CHAR(3)", "Billing currency", "Curr", "NOT NULL DEFAULT 'USD'"),
    Col("FXRATE", "DOUBLE", "Exchange rate USD to billing currency", "Exchange|Rate", "NOT NULL DEFAULT 1.0"),
    Col("PAIDDATE", "DATE", "Date paid, null while open", "Paid|Date"),
    Col("PAYREF", "BIGINT", "Bank payment reference", "Payment|Reference"),
    Col("NOTE", "VARCHAR(60)", "Remark", "Remark"),
    Col("CREATEDTS", "TIMESTAMP", "Created by billing run", "Created", "NOT NULL WITH DEFAULT"),
], pk=["INVNUM"])

TABLES = [PRODCLASS, WAREHOUSE, SALESREP, CUSTMAST, ITEMMAST, ORDHDR, ORDDTL, INVOICES]


def add_row(table, **values):
    assert list(values) == [c.name for c in table.cols], (table.name, list(values))
    table.rows.append(values)


# ---------------------------------------------------------------- reference data

CLASSES = [
    # code, description, GL account, target margin, lead days
    ("FAST", "Fasteners and anchors", 41100, "42.00", 14),
    ("PLMB", "Plumbing pipe, valves and fittings", 41200, "33.00", 21),
    ("ELEC", "Electrical wire and devices", 41300, "30.00", 21),
    ("TOOL", "Hand tools", 41400, "38.00", 30),
    ("POWR", "Power tools and batteries", 41500, "24.00", 35),
    ("SAFE", "Safety and protective equipment", 41600, "45.00", 14),
    ("HVAC", "HVAC filters and controls", 41700, "35.00", 21),
    ("MISC", "Miscellaneous and non-stock", 41900, "20.00", 0),
]
for code, desc, gl, mrg, days in CLASSES:
    add_row(PRODCLASS, CLASSCODE=code, CLASSDESC=desc, GLACCT=gl, TARGETMRG=Decimal(mrg),
            REORDDAYS=days,
            UPDATED=datetime(2024, rng.randint(1, 12), rng.randint(1, 28), rng.randint(7, 17),
                             rng.randint(0, 59), rng.randint(0, 59), rng.randint(0, 999999)))

for whid, name, city, state, opens, closes, doors, sqft in [
    ("CHI", "Central distribution center", "Joliet", "IL", time(6, 0), time(18, 30), 24, 240000),
    ("ATL", "Southeast branch", "McDonough", "GA", time(7, 0), time(17, 0), 10, 85000),
    ("DAL", "Southwest branch", "Grand Prairie", "TX", time(6, 30), time(16, 30), 12, 96000),
    ("RNO", "Western branch", "Sparks", "NV", time(7, 30), time(16, 0), 8, 62000),
]:
    add_row(WAREHOUSE, WHID=whid, WHNAME=name, CITY=city, STATE=state, OPENTIME=opens,
            CLOSETIME=closes, DOCKDOORS=doors, SQFEET=sqft)

REPS = [
    # id, name, region, ext, hired, commission, manager
    ("S01", "Dana Whitfield", "Midwest", 2101, date(2009, 4, 13), "0.0300", None),
    ("S02", "Maeve O'Sullivan", "Northeast", 2102, date(2011, 9, 6), "0.0300", None),
    ("S03", "Luis Ortega", "Southwest", 2113, date(2015, 2, 2), "0.0350", "S01"),
    ("S04", "Priya Raman", "West", 2114, date(2017, 6, 19), "0.0350", "S01"),
    ("S05", "Tobias Lindgren", "Midwest", 2115, date(2019, 1, 7), "0.0325", "S01"),
    ("S06", "Grace Okafor", "Southeast", 2116, date(2020, 8, 24), "0.0350", "S02"),
    ("S07", "Henrik de Vos", "Northeast and Canada", 2117, date(2021, 3, 15), "0.0325", "S02"),
    ("S08", "Carla Benedetti", "South Central", 2118, date(2022, 10, 3), "0.0400", "S01"),
]
REGION_REPS = {"MW": ["S01", "S05"], "NE": ["S02", "S07"], "SE": ["S06"], "SW": ["S03", "S08"],
               "W": ["S04"], "CA": ["S07"]}

# city, state, zip (or postal prefix), area code, country, region
CITIES = [
    ("Chicago", "IL", "60607", "312", "US", "MW"), ("Milwaukee", "WI", "53204", "414", "US", "MW"),
    ("Indianapolis", "IN", "46225", "317", "US", "MW"), ("Columbus", "OH", "43215", "614", "US", "MW"),
    ("Des Moines", "IA", "50309", "515", "US", "MW"), ("Minneapolis", "MN", "55413", "612", "US", "MW"),
    ("Grand Rapids", "MI", "49503", "616", "US", "MW"), ("St. Louis", "MO", "63103", "314", "US", "MW"),
    ("Peoria", "IL", "61602", "309", "US", "MW"), ("Toledo", "OH", "43604", "419", "US", "MW"),
    ("Albany", "NY", "12207", "518", "US", "NE"), ("Hartford", "CT", "06103", "860", "US", "NE"),
    ("Worcester", "MA", "01608", "508", "US", "NE"), ("Allentown", "PA", "18101", "610", "US", "NE"),
    ("Portland", "ME", "04101", "207", "US", "NE"), ("Providence", "RI", "02903", "401", "US", "NE"),
    ("Syracuse", "NY", "13202", "315", "US", "NE"),
    ("Charlotte", "NC", "28202", "704", "US", "SE"), ("Savannah", "GA", "31401", "912", "US", "SE"),
    ("Knoxville", "TN", "37902", "865", "US", "SE"), ("Jacksonville", "FL", "32202", "904", "US", "SE"),
    ("Richmond", "VA", "23219", "804", "US", "SE"),
    ("Austin", "TX", "78701", "512", "US", "SW"), ("Tulsa", "OK", "74103", "918", "US", "SW"),
    ("Albuquerque", "NM", "87102", "505", "US", "SW"), ("Tucson", "AZ", "85701", "520", "US", "SW"),
    ("Little Rock", "AR", "72201", "501", "US", "SW"), ("Shreveport", "LA", "71101", "318", "US", "SW"),
    ("Boise", "ID", "83702", "208", "US", "W"), ("Spokane", "WA", "99201", "509", "US", "W"),
    ("Reno", "NV", "89501", "775", "US", "W"), ("Fresno", "CA", "93721", "559", "US", "W"),
    ("Salem", "OR", "97301", "503", "US", "W"),
    ("Hamilton", "ON", "L8P", "905", "CA", "CA"), ("Kelowna", "BC", "V1Y", "250", "CA", "CA"),
    ("Sherbrooke", "QC", "J1H", "819", "CA", "CA"),
]

# Rounded state rates; good enough for demo invoices.
TAX = {"IL": "0.0625", "WI": "0.05", "IN": "0.07", "OH": "0.0575", "IA": "0.06", "MN": "0.06875",
       "MI": "0.06", "MO": "0.04225", "NY": "0.04", "CT": "0.0635", "MA": "0.0625", "PA": "0.06",
       "ME": "0.055", "RI": "0.07", "NC": "0.0475", "GA": "0.04", "TN": "0.07", "FL": "0.06",
       "VA": "0.053", "TX": "0.0625", "OK": "0.045", "NM": "0.05125", "AZ": "0.056", "AR": "0.065",
       "LA": "0.0445", "ID": "0.06", "WA": "0.065", "NV": "0.0685", "CA": "0.0725", "OR": "0"}

PREFIXES = [
    "Abernathy", "Bellweather", "Castillo", "Dunmore", "Eastbrook", "Fairhaven", "Granger",
    "Halvorsen", "Ironwood", "Jansen", "Kettering", "Lindqvist", "Marlowe", "Northgate", "O'Brien",
    "Pemberton", "Quarry Hill", "Redfield", "Silverline", "Thornbury", "Underhill", "Vandermeer",
    "Westlake", "Yardley", "Zimmerman", "O'Connor", "D'Amico", "Brightwater", "Cedar Point",
    "Kowalski", "Fontaine", "Prairie State", "Summit Ridge", "Lakeshore", "Bayside", "Millbrook",
    "Stonebridge", "Riverbend", "Copperfield", "Harrowgate", "Tidewater", "Granite Falls",
    "Pinecrest", "Ashford", "Bramley", "Calloway", "Delacroix", "Everett", "Fenwick", "Galloway",
    "Hargrove", "Jorgensen", "Kinsella", "Lockhart", "Moreau", "Oakhurst", "Petrakis", "Rasmussen",
    "Sandoval", "Whitcombe",
]
SUFFIXES = [
    "Hardware", "Supply Co.", "Industrial Supply", "Plumbing & Heating", "Electric Inc.",
    "Builders Supply", "Marine & Hardware", "Farm & Garden", "Mechanical LLC", "Tool & Die",
    "Distributors", "Contracting", "Lumber & Hardware", "Fastener Co.", "HVAC Services",
    "Facilities Group", "Maintenance Supply", "& Sons", "Property Services",
]
STREETS = ["Industrial", "Commerce", "Maple", "Harbor", "Railroad", "Mill", "Depot", "Enterprise",
           "Lakeview", "Foundry", "Canal", "Warehouse", "Oak", "Elm", "Kingsley", "Prospect",
           "Market", "Front", "Ridge", "Station", "Cooper", "Dock", "Meridian", "Willow"]
STREET_TYPES = ["St", "Ave", "Rd", "Blvd", "Dr", "Pkwy", "Way", "Ct"]
ADR2 = ["Suite 110", "Suite 200", "Unit 4", "Unit B", "PO Box 118", "Building 3", "Dock 2",
        "Attn: Accounts Payable"]

# ---------------------------------------------------------------- customers

N_CUST = 60
city_picks = list(range(len(CITIES)))
us_idx = [i for i, c in enumerate(CITIES) if c[4] == "US"]
city_picks += [rng.choice(us_idx) for _ in range(N_CUST - len(city_picks))]
rng.shuffle(city_picks)

opened = sorted([date(1996, 1, 1) + timedelta(days=rng.randint(0, 10200)) for _ in range(N_CUST - 3)]
                + [date(2024, 3, 18), date(2024, 11, 4), date(2025, 6, 23)])
phones = rng.sample(range(100), N_CUST)
prefixes = PREFIXES[:]
rng.shuffle(prefixes)

customers = []
cust_no = 100100
for i in range(N_CUST):
    city, st, zipc, area, cntry, region = CITIES[city_picks[i]]
    if cntry == "CA":
        zipc = f"{zipc} {rng.randint(1, 9)}{rng.choice('ABCEGHJKLMNPRSTVWXYZ')}{rng.randint(1, 9)}"
        name = f"{prefixes[i]} {rng.choice(['Supply', 'Industrial', 'Building Supply'])} Ltd."
    else:
        name = f"{prefixes[i]} {rng.choice(SUFFIXES)}"
    assert len(name) <= 40, name
    tier = rng.choices([0, 1, 2, 3], [30, 35, 25, 10])[0]
    customers.append(dict(
        no=cust_no, name=name, city=city, state=st, zip=zipc, country=cntry, region=region,
        adr1=f"{rng.randint(12, 9800)} {rng.choice(['', '', '', 'N ', 'S ', 'E ', 'W '])}"
             f"{rng.choice(STREETS)} {rng.choice(STREET_TYPES)}",
        adr2=rng.choice(ADR2) if rng.random() < 0.25 else "",
        phone=f"({area}) 555-01{phones[i]:02d}",
        crlim=money([5000, 10000, 15000, 25000, 35000, 50000, 75000, 100000][tier * 2 + rng.randint(0, 1)]),
        rep=rng.choice(REGION_REPS[region]),
        terms=rng.choices([30, 45, 60, 15, 10], [60, 15, 10, 10, 5])[0],
        disc=Decimal(rng.choice(["0.00", "0.00", "0.00", "2.50", "5.00", "5.00", "10.00"])),
        taxex="Y" if cntry == "CA" or rng.random() < 0.25 else "N",
        opened=opened[i],
        weight=[1.0, 1.5, 2.5, 4.0][tier] * rng.uniform(0.7, 1.3),
        inactive=False, slow=False, orders=0,
    ))
    cust_no += rng.randint(5, 40)

old = [c for c in customers if c["opened"] < date(2020, 1, 1)]
for c in rng.sample(old, 3):
    c["inactive"] = True          # lost accounts: no orders after summer 2024

# ---------------------------------------------------------------- items

ITEMS = [
    # item, description, uom, class, price, weight lbs, warehouse
    ("FST-HC3816-200", "HEX CAP SCREW 3/8-16X2 BX50", "BX", "FAST", "14.85", "2.900", "CHI"),
    ("FST-HC1213-300", "HEX CAP SCR 1/2-13X3 GR5 BX25", "BX", "FAST", "22.60", "4.100", "CHI"),
    ("FST-HN3816-ZP", "HEX NUT 3/8-16 ZINC BX100", "BX", "FAST", "6.95", "1.300", "CHI"),
    ("FST-FW38-ZP", "FLAT WASHER 3/8 ZINC BX100", "BX", "FAST", "4.20", "0.900", "CHI"),
    ("FST-LAG516-3", "LAG SCREW 5/16X3 HDG BX50", "BX", "FAST", "16.75", "3.200", "ATL"),
    ("FST-WA12-414", "WEDGE ANCHOR 1/2X4-1/4 BX25", "BX", "FAST", "31.90", "4.600", "CHI"),
    ("FST-SMS10-1", "SHEET METAL SCREW #10X1 BX100", "BX", "FAST", "8.45", "0.800", "DAL"),
    ("PLB-CUL12-10", "COPPER PIPE TYPE L 1/2 X 10FT", "EA", "PLMB", "28.50", "2.850", "CHI"),
    ("PLB-PEX34-100", "PEX TUBING 3/4 X 100FT RED", "RL", "PLMB", "64.00", "9.200", "CHI"),
    ("PLB-BV34-SWT", "BALL VALVE 3/4 SWEAT BRASS", "EA", "PLMB", "17.25", "0.650", "ATL"),
    ("PLB-ELB12-CU", "ELBOW 90 DEG 1/2 COPPER", "EA", "PLMB", "1.15", "0.040", "CHI"),
    ("PLB-PVC2-10", "PVC PIPE SCH40 2IN X 10FT", "EA", "PLMB", "12.40", "6.800", "DAL"),
    ("PLB-PTFE12-260", "THREAD SEAL TAPE 1/2 X 260IN", "RL", "PLMB", "0.89", "0.030", "CHI"),
    ("PLB-SOLD-1LB", "LEAD FREE SOLDER 1 LB SPOOL", "EA", "PLMB", "36.80", "1.050", "CHI"),
    ("ELC-THHN12-500", "THHN WIRE 12 AWG BLACK 500FT", "RL", "ELEC", "89.00", "11.500", "CHI"),
    ("ELC-NMB142-250", "NM-B CABLE 14/2 W/G 250FT", "RL", "ELEC", "72.50", "14.800", "ATL"),
    ("ELC-GFCI20-WH", "GFCI RECEPTACLE 20A WHITE", "EA", "ELEC", "19.95", "0.400", "CHI"),
    ("ELC-BRK20-1P", "CIRCUIT BREAKER 20A 1-POLE", "EA", "ELEC", "11.40", "0.350", "CHI"),
    ("ELC-JBOX4-SQ", "JUNCTION BOX 4IN SQUARE", "EA", "ELEC", "3.10", "0.600", "DAL"),
    ("ELC-LED4-40W", "LED SHOP LIGHT 4FT 40W", "EA", "ELEC", "42.75", "5.200", "RNO"),
    ("ELC-WN-YEL-100", "WIRE NUT YELLOW BAG/100", "BG", "ELEC", "9.60", "0.700", "CHI"),
    ("TOL-HAM16-FG", "CLAW HAMMER 16OZ FIBERGLASS", "EA", "TOOL", "21.50", "1.600", "CHI"),
    ("TOL-WR-SET10", "COMBINATION WRENCH SET 10PC", "ST", "TOOL", "48.90", "4.300", "CHI"),
    ("TOL-TAPE25", "TAPE MEASURE 25FT", "EA", "TOOL", "14.30", "0.900", "ATL"),
    ("TOL-LVL48-AL", "ALUMINUM LEVEL 48IN", "EA", "TOOL", "37.60", "2.400", "RNO"),
    ("TOL-SD-6PC", "SCREWDRIVER SET 6PC", "ST", "TOOL", "24.95", "1.900", "CHI"),
    ("TOL-UK-RETR", "UTILITY KNIFE RETRACTABLE", "EA", "TOOL", "7.85", "0.300", "DAL"),
    ("PWR-DRL20-KIT", "20V CORDLESS DRILL KIT", "KT", "POWR", "149.00", "6.800", "CHI"),
    ("PWR-IMP20-BT", "20V IMPACT DRIVER BARE TOOL", "EA", "POWR", "119.00", "2.900", "CHI"),
    ("PWR-BAT20-5AH", "20V BATTERY 5.0AH", "EA", "POWR", "89.00", "1.400", "RNO"),
    ("PWR-CSAW7-15A", "CIRCULAR SAW 7-1/4 15A", "EA", "POWR", "129.50", "10.200", "CHI"),
    ("PWR-AG45-11A", "ANGLE GRINDER 4-1/2 11A", "EA", "POWR", "74.95", "5.100", "DAL"),
    ("PWR-BITS-29", "DRILL BIT SET HSS 29PC", "ST", "POWR", "39.90", "2.200", "ATL"),
    ("SAF-GLV-NIT-L", "NITRILE GLOVES LARGE BX100", "BX", "SAFE", "13.25", "1.500", "CHI"),
    ("SAF-GLS-CLR", "SAFETY GLASSES CLEAR", "EA", "SAFE", "3.45", "0.100", "CHI"),
    ("SAF-VEST-HV-XL", "HI-VIS SAFETY VEST XL", "EA", "SAFE", "8.90", "0.300", "ATL"),
    ("SAF-EAR-200", "EAR PLUGS FOAM BX200", "BX", "SAFE", "24.60", "1.100", "DAL"),
    ("SAF-HAT-WHT", "HARD HAT WHITE RATCHET", "EA", "SAFE", "16.40", "1.000", "RNO"),
    ("HVC-F16251-12", "AIR FILTER 16X25X1 MERV8 CS12", "CS", "HVAC", "54.00", "9.600", "CHI"),
    ("HVC-F20201-12", "AIR FILTER 20X20X1 MERV8 CS12", "CS", "HVAC", "54.00", "9.800", "CHI"),
    ("HVC-TSTAT-7D", "THERMOSTAT PROGRAMMABLE 7DAY", "EA", "HVAC", "58.75", "0.900", "ATL"),
    ("HVC-FOILTAPE", "FOIL DUCT TAPE 2.5IN X 60YD", "RL", "HVAC", "18.20", "1.300", "CHI"),
    ("HVC-CAP455", "RUN CAPACITOR 45/5 MFD 440V", "EA", "HVAC", "22.40", "0.500", "DAL"),
]
MARGIN = {code: Decimal(m) / 100 for code, _, _, m, _ in CLASSES}
DISCONTINUED = {"ELC-BRK20-1P": date(2025, 6, 30)}   # last day it could be ordered

items = {}
for it, desc, uom, cls, price, wt, wh in ITEMS:
    assert len(it) <= 15 and len(desc) <= 30, it
    price = Decimal(price)
    cost = (price * (1 - MARGIN[cls] + Decimal(rng.randint(-30, 30)) / 1000)).quantize(
        Decimal("0.0001"), ROUND_HALF_UP)
    items[it] = dict(desc=desc, uom=uom, cls=cls, price=price, cost=cost, wt=Decimal(wt), wh=wh,
                     alloc=0)


def order_qty(price):
    if price < 5:
        return rng.randint(5, 40) * 10
    if price < 25:
        return rng.randint(4, 24) * 5
    if price < 80:
        return rng.randint(2, 30)
    return rng.randint(1, 10)


# ---------------------------------------------------------------- orders and invoices

N_ORD = 120
# Orders per month grow steadily over the two years (largest remainder keeps the total exact).
months = [(2024 + m // 12, m % 12 + 1) for m in range(26)]           # 2024-01 .. 2026-02
share = [1 + 2 * m / 25 for m in range(len(months))]
target = [N_ORD * w / sum(share) for w in share]
counts = [int(x) for x in target]
for m in sorted(range(len(months)), key=lambda m: counts[m] - target[m])[:N_ORD - sum(counts)]:
    counts[m] += 1
order_days = []
for (y, m), n in zip(months, counts):
    last = date(y + m // 12, m % 12 + 1, 1) - timedelta(days=1)
    order_days += rng.choices(bdays_between(date(y, m, 1), min(last, AS_OF - timedelta(days=3))), k=n)
order_days.sort()

ENTRY_USERS = ["OEDESK1", "OEDESK2", "OEDESK3", "EDIORDERS"]
SHIP_VIA = ["GRND", "GRND", "GRND", "2DAY", "LTL"]
NOTES = ["Customer requested paper copy", "Remit to lockbox", "Freight added per customer request",
         "Emailed to accounts payable", "Backorder released and billed", "Price per contract quote",
         "Reissued with corrected PO number"]

orders, invoices = [], []
ord_no = 704100
for d in order_days:
    ord_no += 1
    eligible = [c for c in customers
                if c["opened"] <= d and not (c["inactive"] and d >= date(2024, 8, 1))]
    # accounts that have not bought yet get a push, so few sit idle in the demo
    c = rng.choices(eligible, [x["weight"] * (1 if x["orders"] else 3) for x in eligible])[0]
    c["orders"] += 1

    scheduled = rng.random() < 0.2           # blanket releases: entered now, wanted weeks later
    lead = rng.randint(20, 100) if scheduled else rng.randint(1, 6)
    req = next_bday_on_or_after(d + timedelta(days=lead))
    ship = add_bdays(d, rng.randint(1, 3)) if not scheduled else next_bday_on_or_after(req)
    if (AS_OF - d).days <= 45 and rng.random() < 0.7:
        ship = None                          # not out yet: stock, pick queue or customer hold
    if ship is not None and ship >= AS_OF:
        ship = None
    if ship is None:
        status = "O"
    elif (AS_OF - d).days > 30 and rng.random() < 0.08:
        status, ship = "X", None
    else:
        # billed once proof of delivery is in, which takes up to two weeks for freight
        inv_date = add_bdays(ship, rng.randint(1, 5))
        if (AS_OF - ship).days <= 14:
            inv_date = AS_OF
        status = "I" if inv_date < AS_OF else "S"

    n_lines = rng.choices([1, 2, 3, 4, 5], [20, 30, 25, 15, 10])[0]
    pool = [k for k in items if k not in DISCONTINUED or d <= DISCONTINUED[k]]
    lines, total = [], Decimal("0.00")
    for ln, it in enumerate(rng.sample(pool, n_lines), start=1):
        item = items[it]
        qty = order_qty(item["price"])
        amt = money(qty * item["price"] * (100 - c["disc"]) / 100)
        total += amt
        lines.append(dict(line=ln, item=it, qty=qty, shipped=qty if status in "SI" else 0,
                          uom=item["uom"], price=item["price"], disc=c["disc"], amt=amt))
        if status == "O":
            item["alloc"] += qty

    po = ""
    if rng.random() < 0.65:
        po = rng.choice([f"PO-{rng.randint(10000, 99999)}", f"45{rng.randint(10000000, 99999999)}",
                         f"JOB {rng.randint(1000, 4999)}", f"MAINT-{d:%m%y}"])
    entby = "WEBSHOP" if d >= date(2025, 4, 1) and rng.random() < 0.3 else rng.choice(ENTRY_USERS)
    via = "PICK" if c["country"] == "US" and rng.random() < 0.08 else rng.choice(SHIP_VIA)   # PICK = will call
    orders.append(dict(no=ord_no, cust=c, date=d, req=req, ship=ship, status=status, po=po, via=via,
                       entby=entby, total=total, lines=lines))

    if status != "I":
        continue
    rate = "0" if c["taxex"] == "Y" else TAX[c["state"]]
    invoices.append(dict(
        order=ord_no, cust=c, date=inv_date, due=inv_date + timedelta(days=c["terms"]),
        lines=len(lines), amount=total, rate=float(rate), tax=money(total * Decimal(rate)),
        currency="CAD" if c["country"] == "CA" else "USD",
        fx=round(rng.uniform(1.3380, 1.4420), 6) if c["country"] == "CA" else 1.0,
        created=datetime.combine(inv_date, time(rng.randint(19, 22), rng.randint(0, 59),
                                                rng.randint(0, 59), rng.randint(0, 999999)))))

# Slow payers are picked among customers still buying, so their arrears show up as open items.
recent = [c for c in customers if sum(1 for v in invoices if v["cust"] is c
                                      and (AS_OF - v["date"]).days <= 200) >= 2]
for c in rng.sample(recent, min(3, len(recent))):
    c["slow"] = True

for v in invoices:
    c = v["cust"]
    if c["slow"]:
        paid = v["due"] + timedelta(days=rng.randint(40, 110))
    elif rng.random() < 0.2:
        paid = v["due"] + timedelta(days=rng.randint(20, 45))
    else:
        paid = v["due"] + timedelta(days=rng.randint(-8, 18))
    if paid >= AS_OF:
        paid = None
    note = None
    if rng.random() < 0.18:
        note = rng.choice(NOTES)
        if paid is not None and rng.random() < 0.4:
            note = f"Paid by check {rng.randint(1001, 9899)}"
    if c["taxex"] == "Y" and c["country"] == "US" and rng.random() < 0.3:
        note = "Tax exemption certificate on file"
    v.update(paid=paid, note=note,
             payref=None if paid is None else int(f"{paid:%Y%m%d}{rng.randint(1000, 9999)}"))

invoices.sort(key=lambda v: (v["date"], v["order"]))
for n, inv in enumerate(invoices):
    inv["no"] = 58001 + n

# ---------------------------------------------------------------- rows

for rid, name, region, ext, hired, comm, mgr in REPS:
    first, last = name.split(" ", 1)
    email = (first[0] + "." + last.replace("'", "").replace(" ", "")).lower() + "@orvdemo.example"
    sales = sum((v["amount"] for v in invoices if v["cust"]["rep"] == rid and v["date"].year == 2025),
                Decimal("0.00"))
    add_row(SALESREP, REPID=rid, REPNAME=name, REGION=region, EMAIL=email, PHONEEXT=ext,
            HIREDATE=hired, COMMRATE=Decimal(comm), LYSALES=sales, MGRID=mgr)

for c in customers:
    c["bal"] = sum((v["amount"] + v["tax"] for v in invoices if v["cust"] is c and v["paid"] is None),
                   Decimal("0.00"))
# Collections cut the limit of the worst slow payer, so the demo has an account on credit hold.
if not any(c["bal"] > c["crlim"] for c in customers):
    worst = max((c for c in customers if c["slow"]), key=lambda c: c["bal"])
    lower = [money(x) for x in (1000, 2500, 5000, 7500) if x < worst["bal"]]
    if lower:
        worst["crlim"] = max(lower)

for c in customers:
    bal = c["bal"]
    stat = "I" if c["inactive"] else ("H" if bal > c["crlim"] else "A")
    add_row(CUSTMAST, CMCUST=c["no"], CMNAME=c["name"], CMADR1=c["adr1"], CMADR2=c["adr2"],
            CMCITY=c["city"], CMSTATE=c["state"], CMZIP=c["zip"], CMCNTRY=c["country"],
            CMPHONE=c["phone"], CMCRLIM=c["crlim"], CMBAL=bal, CMSREP=c["rep"], CMTERMS=c["terms"],
            CMDISC=c["disc"], CMTAXEX=c["taxex"], CMOPEN=ymd(c["opened"]), CMSTAT=stat)

for it, v in items.items():
    onhand = 0 if it in DISCONTINUED else rng.choice([rng.randint(0, 40), rng.randint(40, 900)])
    add_row(ITEMMAST, IMITEM=it, IMDESC=v["desc"], IMUOM=v["uom"], IMCLASS=v["cls"],
            IMPRICE=v["price"], IMCOST=v["cost"], IMONHAND=onhand, IMALLOC=v["alloc"],
            IMREORD=0 if it in DISCONTINUED else rng.choice([10, 20, 25, 50, 100]),
            IMWHSE=v["wh"], IMWEIGHT=v["wt"], IMSTAT="D" if it in DISCONTINUED else "A")

for o in orders:
    add_row(ORDHDR, OHORD=o["no"], OHCUST=o["cust"]["no"], OHDATE=ymd(o["date"]),
            OHREQDT=ymd(o["req"]), OHSHPDT=ymd(o["ship"]), OHSTAT=o["status"],
            OHSREP=o["cust"]["rep"], OHCUSTPO=o["po"], OHSHPVIA=o["via"], OHENTBY=o["entby"],
            OHTOTAL=o["total"])
    for ln in o["lines"]:
        add_row(ORDDTL, ODORD=o["no"], ODLINE=ln["line"], ODITEM=ln["item"], ODQTY=ln["qty"],
                ODSHPQ=ln["shipped"], ODUOM=ln["uom"], ODPRICE=ln["price"], ODDISC=ln["disc"],
                ODAMT=ln["amt"])

for v in invoices:
    add_row(INVOICES, INVNUM=v["no"], ORDERNO=v["order"], CUSTNO=v["cust"]["no"], INVDATE=v["date"],
            DUEDATE=v["due"], LINECOUNT=v["lines"], AMOUNT=v["amount"], TAXRATE=v["rate"],
            TAXAMT=v["tax"], CURRENCY=v["currency"], FXRATE=v["fx"], PAIDDATE=v["paid"],
            PAYREF=v["payref"], NOTE=v["note"], CREATEDTS=v["created"])


# ---------------------------------------------------------------- DDS source

def dds_line(kind=" ", name="", length="", dtype="", dec="", keyword="", comment=None):
    if comment is not None:
        return ("     A*" + comment).rstrip()
    buf = [" "] * 80
    buf[5] = "A"

    def put(col, text):          # col is 1-based, as in the DDS column layout
        buf[col - 1:col - 1 + len(text)] = list(text)
    put(17, kind)
    put(19, name.ljust(10))
    put(30, str(length).rjust(5) if length != "" else "")
    put(35, dtype)
    put(36, str(dec).rjust(2) if dec != "" else "")
    put(45, keyword)
    return "".join(buf[:80]).rstrip()


def dds_keyword_lines(kw):
    """Split a keyword over continuation lines ('+') when it does not fit columns 45-80."""
    out, cur = [], ""
    for word in kw.split(" "):
        cand = word if not cur else cur + " " + word
        if len(cand) <= 34 or not cur:
            cur = cand
        else:
            out.append(cur + " +")
            cur = word
    out.append(cur)
    assert all(len(x) <= 36 for x in out), kw
    return out


def dds_type(sqltype):
    base, _, args = sqltype.partition("(")
    nums = [int(x) for x in args.rstrip(")").split(",")] if args else []
    if base == "CHAR":
        return nums[0], "A", ""
    return nums[0], {"NUMERIC": "S", "DECIMAL": "P"}[base], nums[1]


def dds_source(t, header):
    """Lines of the member, each paired with the field it belongs to (None for file/record lines)."""
    lines = [(dds_line(comment=f"  {t.name}  {t.text}"), None)]
    lines += [(dds_line(comment="  " + h), None) for h in header]
    lines.append((dds_line(keyword="UNIQUE"), None))
    first, *rest = dds_keyword_lines(f"TEXT('{t.text} record')")
    lines.append((dds_line("R", t.fmt, keyword=first), None))
    lines += [(dds_line(keyword=k), None) for k in rest]
    for c in t.cols:
        length, dtype, dec = dds_type(c.type)
        first, *rest = dds_keyword_lines("TEXT(" + q(c.text) + ")")
        lines.append((dds_line(name=c.name, length=length, dtype=dtype, dec=dec, keyword=first), c.name))
        lines += [(dds_line(keyword=k), c.name) for k in rest]
        lines += [(dds_line(keyword=k), c.name)
                  for k in dds_keyword_lines("COLHDG(" + " ".join(q(h) for h in c.heading) + ")")]
    lines += [(dds_line("K", k), None) for k in t.pf_key]
    return lines


DDS_HEADERS = {
    "CUSTMAST": ["One record per customer; CMBAL is kept by the", "nightly AR posting."],
    "ITEMMAST": ["One record per stocked item. Costs carry four", "decimals for average costing."],
    "ORDHDR": ["Order header, one per customer order."],
    "ORDDTL": ["Order lines; ODAMT = ODQTY * ODPRICE less ODDISC."],
}
# Fields added to CUSTMAST after the file was first written.
LATER_FIELDS = {"CMTAXEX", "CMCNTRY"}

CL_SOURCE = """\
/*  OPENEXTR - Extract open orders to QTEMP and report the count     */
             PGM        PARM(&ASOF)
             DCL        VAR(&ASOF) TYPE(*CHAR) LEN(8)
             DCL        VAR(&LIB) TYPE(*CHAR) LEN(10) VALUE('ORVDEMO')
             DCL        VAR(&CNT) TYPE(*DEC) LEN(10 0)
             DCL        VAR(&CNTA) TYPE(*CHAR) LEN(10)

             ADDLIBLE   LIB(&LIB)
             MONMSG     MSGID(CPF2103)

             DLTF       FILE(QTEMP/OPENWRK)
             MONMSG     MSGID(CPF2105)
             CPYF       FROMFILE(&LIB/ORDHDR) TOFILE(QTEMP/OPENWRK) +
                          CRTFILE(*YES) INCREL((*IF OHSTAT *EQ 'O'))
             MONMSG     MSGID(CPF2817) EXEC(GOTO CMDLBL(NONE))

             RTVMBRD    FILE(QTEMP/OPENWRK) NBRCURRCD(&CNT)
             CHGVAR     VAR(&CNTA) VALUE(&CNT)
             SNDPGMMSG  MSG(&CNTA *BCAT 'open orders as of' *BCAT &ASOF) +
                          MSGTYPE(*COMP)
             RETURN

 NONE:       SNDPGMMSG  MSG('No open orders found') MSGTYPE(*COMP)
             ENDPGM
"""

SQL_SOURCE = """\
-- Open invoices by customer, most overdue first
SELECT C.CMCUST, C.CMNAME, I.INVNUM, I.INVDATE, I.DUEDATE,
       I.AMOUNT + I.TAXAMT AS OPENAMT,
       DAYS(CURRENT DATE) - DAYS(I.DUEDATE) AS DAYSLATE
  FROM ORVDEMO.INVOICES I
  JOIN ORVDEMO.CUSTMAST C ON C.CMCUST = I.CUSTNO
 WHERE I.PAIDDATE IS NULL
 ORDER BY DAYSLATE DESC;

-- Put customers over their credit limit on hold
UPDATE ORVDEMO.CUSTMAST
   SET CMSTAT = 'H'
 WHERE CMBAL > CMCRLIM
   AND CMSTAT = 'A';
"""


# ---------------------------------------------------------------- SQL output

out = []


def emit(*lines):
    out.extend(lines)


def qcmdexc(cmd):
    # QCMDEXC wants the command length as DECIMAL(15,5).
    emit(f"CALL QSYS.QCMDEXC({q(cmd)}, {len(cmd):010d}.00000);")


def heading_literal(segs):
    return "".join(s.ljust(20) for s in segs[:-1]) + segs[-1]


def emit_table(t):
    emit("", f"-- {t.name}: {t.text}")
    defs = [f"  {c.name} {c.type}" + (" " + c.null if c.null else "") for c in t.cols]
    if t.pk:
        defs.append(f"  PRIMARY KEY ({', '.join(t.pk)})")
    emit(f"CREATE TABLE {LIB}.{t.name} (")
    emit(*[d + ("," if i < len(defs) - 1 else ");") for i, d in enumerate(defs)])
    if t.pf_key:
        emit(f"--# PF {LIB}.{t.name} KEY({' '.join(t.pf_key)}) UNIQUE TEXT({t.text})")
    emit(f"LABEL ON TABLE {LIB}.{t.name} IS {q(t.text)};")
    for c in t.cols:
        emit(f"LABEL ON COLUMN {LIB}.{t.name}.{c.name} TEXT IS {q(c.text)};")
        emit(f"LABEL ON COLUMN {LIB}.{t.name}.{c.name} IS {q(heading_literal(c.heading))};")
    names = ", ".join(c.name for c in t.cols)
    for start in range(0, len(t.rows), ROWS_PER_INSERT):
        chunk = t.rows[start:start + ROWS_PER_INSERT]
        emit(f"INSERT INTO {LIB}.{t.name} ({names}) VALUES")
        for i, row in enumerate(chunk):
            emit("  (" + ", ".join(lit(v) for v in row.values()) + (")," if i < len(chunk) - 1 else ");"))


def emit_member(srcf, mbr, srctype, text, lines, dates):
    qcmdexc(f"ADDPFM FILE({LIB}/{srcf}) MBR({mbr}) SRCTYPE({srctype}) TEXT('{text}')")
    emit(f"CREATE ALIAS QTEMP.MEMBER FOR {LIB}.{srcf}({mbr});")
    for start in range(0, len(lines), ROWS_PER_INSERT):
        chunk = lines[start:start + ROWS_PER_INSERT]
        emit("INSERT INTO QTEMP.MEMBER (SRCSEQ, SRCDAT, SRCDTA) VALUES")
        for i, src in enumerate(chunk):
            n = start + i
            assert len(src) <= 80, src
            emit(f"  ({n + 1}.00, {dates[n]}, {q(src)})" + ("," if i < len(chunk) - 1 else ";"))
    emit("DROP ALIAS QTEMP.MEMBER;")


emit("-- ORVDEMO: demo library of the DEMO400 embedded host.",
     "-- Generated by scripts/gen_seed.py; edit the script and rerun it instead of this file.",
     f"-- Data is consistent as of {AS_OF.isoformat()}: open balances, order status, allocations.")

for t in TABLES:
    emit_table(t)

emit("", "-- Open orders with the customer they belong to",
     f"CREATE VIEW {LIB}.OPENORDERS AS",
     "  SELECT H.OHORD, H.OHDATE, H.OHREQDT, H.OHCUST, C.CMNAME, C.CMCITY, C.CMSTATE,",
     "         H.OHSREP, H.OHCUSTPO, H.OHTOTAL",
     f"  FROM {LIB}.ORDHDR H JOIN {LIB}.CUSTMAST C ON H.OHCUST = C.CMCUST",
     "  WHERE H.OHSTAT = 'O';",
     f"LABEL ON TABLE {LIB}.OPENORDERS IS 'Open orders with customer name';")

emit("", f"CREATE ALIAS {LIB}.CUSTALIAS FOR {LIB}.CUSTMAST;")

emit("", "-- Source files")
qcmdexc(f"CRTSRCPF FILE({LIB}/QDDSSRC) RCDLEN(92) TEXT('DDS source')")
for t in (CUSTMAST, ITEMMAST, ORDHDR, ORDDTL):
    src = dds_source(t, DDS_HEADERS[t.name])
    dates = [250611 if t is CUSTMAST and fld in LATER_FIELDS else 240212 for _, fld in src]
    src = [line for line, _ in src]
    emit_member("QDDSSRC", t.name, "PF", t.text, src, dates)

qcmdexc(f"CRTSRCPF FILE({LIB}/QSQLSRC) RCDLEN(92) TEXT('SQL source')")
sql_lines = SQL_SOURCE.splitlines()
emit_member("QSQLSRC", "ARAGING", "SQL", "Open invoice aging and credit hold", sql_lines,
            [250902] * len(sql_lines))

qcmdexc(f"CRTSRCPF FILE({LIB}/QCLSRC) RCDLEN(92) TEXT('CL source')")
cl_lines = CL_SOURCE.splitlines()
emit_member("QCLSRC", "OPENEXTR", "CLP", "Extract open orders", cl_lines,
            [241007] * len(cl_lines))

# ---------------------------------------------------------------- more kinds of files

emit("", "-- Monthly sales history: a multi-member physical file compiled from DDS, one member a year")
HIST_DDS = [
    dds_line(comment="  SALESHIST  Monthly sales by sales representative"),
    dds_line(kind="R", name="SALESHISTR", keyword="TEXT('Monthly sales history')"),
    dds_line(name="SHYEAR", length=4, dtype="S", dec=0, keyword="TEXT('Sales year')"),
    dds_line(keyword="COLHDG('Year')"),
    dds_line(name="SHMONTH", length=2, dtype="S", dec=0, keyword="TEXT('Sales month')"),
    dds_line(keyword="COLHDG('Month')"),
    dds_line(name="SHREP", length=3, keyword="TEXT('Sales representative')"),
    dds_line(keyword="COLHDG('Sales' 'Rep')"),
    dds_line(name="SHORDERS", length=5, dtype="P", dec=0, keyword="TEXT('Orders taken')"),
    dds_line(keyword="COLHDG('Orders')"),
    dds_line(name="SHSALES", length=11, dtype="P", dec=2, keyword="TEXT('Order value')"),
    dds_line(keyword="COLHDG('Order' 'Value')"),
    dds_line(kind="K", name="SHYEAR"),
    dds_line(kind="K", name="SHMONTH"),
    dds_line(kind="K", name="SHREP"),
]
emit_member("QDDSSRC", "SALESHIST", "PF", "Monthly sales history", HIST_DDS, [250105] * len(HIST_DDS))
qcmdexc(f"CRTPF FILE({LIB}/SALESHIST) SRCFILE({LIB}/QDDSSRC) MBR(Y2024) TEXT('Monthly sales history')")
qcmdexc(f"ADDPFM FILE({LIB}/SALESHIST) MBR(Y2025) TEXT('Sales history 2025')")
history = {}
for o in orders:
    if o["status"] == "C":
        continue
    key = (o["date"].year, o["date"].month, o["cust"]["rep"])
    n, amt = history.get(key, (0, 0))
    history[key] = (n + 1, amt + o["total"])
for year in (2024, 2025):
    emit(f"CREATE ALIAS QTEMP.MEMBER FOR {LIB}.SALESHIST(Y{year});")
    rows = sorted(k for k in history if k[0] == year)
    emit("INSERT INTO QTEMP.MEMBER (SHYEAR, SHMONTH, SHREP, SHORDERS, SHSALES) VALUES")
    for i, k in enumerate(rows):
        n, amt = history[k]
        emit(f"  ({k[0]}, {k[1]}, {q(k[2])}, {n}, {money(amt)})" + ("," if i < len(rows) - 1 else ";"))
    emit("DROP ALIAS QTEMP.MEMBER;")
emit(f"CREATE ALIAS {LIB}.HIST2025 FOR {LIB}.SALESHIST(Y2025);",
     f"LABEL ON TABLE {LIB}.HIST2025 IS 'Sales history 2025 (member Y2025)';")

emit("", "-- Logical files: a keyed view by name, and a select/omit view of active customers with a balance")
emit(f"--# LF {LIB}.CUSTNAME BASED({LIB}.CUSTMAST) KEY(CMNAME) TEXT(Customers by name)",
     f"--# LF {LIB}.CUSTOPEN BASED({LIB}.CUSTMAST) KEY(CMCUST) UNIQUE TEXT(Active customers with a balance)"
     " RULE(S CMSTAT EQ 'A') RULE(A CMBAL GT 0)",
     f"--# LF {LIB}.ORDOPEN BASED({LIB}.ORDHDR) KEY(OHCUST OHORD) TEXT(Orders not invoiced or cancelled)"
     " RULE(O OHSTAT VA 'I' 'X') RULE(S AL)")

emit("", "-- A DDM file pointing at the customer master of the demo system itself",
     f"--# DDM {LIB}.REMCUST RMTFILE({LIB}/CUSTMAST) RMTLOCNAME(DEMO400) TEXT(Customer master on DEMO400)",
     f"--# PRTF {LIB}.ORVPRTF TEXT(Demo report printer file)")

emit("", "-- Query definitions of the query utility, with the SQL they stand for")
QUERIES = [
    ("CUSTBYST", "Customers by state",
     f"SELECT ALL T01.CMSTATE, T01.CMCUST, T01.CMNAME, T01.CMCITY, T01.CMBAL "
     f"FROM {LIB}/CUSTMAST T01 ORDER BY T01.CMSTATE ASC, T01.CMNAME ASC"),
    ("OPENORD", "Open orders with customer",
     f"SELECT ALL T01.OHORD, T01.OHDATE, T01.OHCUST, T02.CMNAME, T01.OHTOTAL "
     f"FROM {LIB}.ORDHDR T01 INNER JOIN {LIB}.CUSTMAST T02 ON T01.OHCUST = T02.CMCUST "
     f"WHERE T01.OHSTAT = 'O' ORDER BY T01.OHORD ASC"),
    ("ITEMREORD", "Items at or below reorder point",
     f"SELECT ALL T01.IMITEM, T01.IMDESC, T01.IMONHAND, T01.IMALLOC, T01.IMREORD "
     f"FROM {LIB}/ITEMMAST T01 WHERE T01.IMONHAND - T01.IMALLOC <= T01.IMREORD AND T01.IMSTAT = 'A'"),
]
for name, text, sql in QUERIES:
    emit(f"--# QRYDFN {LIB}.{name} TEXT({text}) SQL({sql})")

emit("", "-- COBOL source")
qcmdexc(f"CRTSRCPF FILE({LIB}/QCBLSRC) RCDLEN(92) TEXT('COBOL source')")
CPY = [
    "      * CUSTREC  Customer master record layout",
    "       01  CUSTMASTR.",
    "           05  CMCUST              PIC 9(6).",
    "           05  CMNAME              PIC X(40).",
    "           05  CMADR1              PIC X(35).",
    "           05  CMADR2              PIC X(35).",
    "           05  CMCITY              PIC X(25).",
    "           05  CMSTATE             PIC X(2).",
    "           05  CMZIP               PIC X(10).",
    "           05  CMCRLIM             PIC S9(9)V9(2) COMP-3.",
    "           05  CMBAL               PIC S9(9)V9(2) COMP-3.",
]
emit_member("QCBLSRC", "CUSTREC", "CBL", "Customer record copybook", CPY, [240311] * len(CPY))
PGM = [
    "       IDENTIFICATION DIVISION.",
    "       PROGRAM-ID. CUSTLIST.",
    "      * List customers over their credit limit.",
    "       ENVIRONMENT DIVISION.",
    "       INPUT-OUTPUT SECTION.",
    "       FILE-CONTROL.",
    "           SELECT CUSTFILE ASSIGN TO DATABASE-CUSTMAST",
    "               ORGANIZATION IS INDEXED ACCESS IS SEQUENTIAL",
    "               RECORD KEY IS EXTERNALLY-DESCRIBED-KEY.",
    "       DATA DIVISION.",
    "       FILE SECTION.",
    "       FD  CUSTFILE.",
    "       01  CUSTFILE-REC.",
    "           COPY DDS-ALL-FORMATS OF CUSTMAST.",
    "       WORKING-STORAGE SECTION.",
    "       01  WS-EOF                  PIC X VALUE 'N'.",
    "       PROCEDURE DIVISION.",
    "           OPEN INPUT CUSTFILE.",
    "           PERFORM UNTIL WS-EOF = 'Y'",
    "               READ CUSTFILE AT END MOVE 'Y' TO WS-EOF",
    "                   NOT AT END",
    "                       IF CMBAL > CMCRLIM",
    "                           DISPLAY CMCUST ' ' CMNAME",
    "                       END-IF",
    "               END-READ",
    "           END-PERFORM.",
    "           CLOSE CUSTFILE.",
    "           STOP RUN.",
]
emit_member("QCBLSRC", "CUSTLIST", "CBLLE", "Customers over credit limit", PGM, [240318] * len(PGM))

OUT.parent.mkdir(parents=True, exist_ok=True)
with open(OUT, "w", encoding="ascii", newline="\n") as f:
    f.write("\n".join(out) + "\n")
print(f"wrote {OUT} ({OUT.stat().st_size} bytes)")
