-- The blank inspection database sys.dat: table 卫生 without records.
-- 日期 holds the day as ISO text 'YYYY-MM-DD', so text order is date order. Its declared type
-- names DATE, which tells the program's record set to read and write it as a date; the word TEXT
-- gives the column text affinity.
-- The sixteen scores are REAL without a default: NULL until the sheet first saves their area.
CREATE TABLE 卫生 (
    日期 DATE TEXT,
    班级 TEXT,
    地面男 REAL,
    走廊男 REAL,
    被子男 REAL,
    盆鞋男 REAL,
    纪男 REAL,
    地面女 REAL,
    走廊女 REAL,
    被子女 REAL,
    盆鞋女 REAL,
    纪女 REAL,
    地面教 REAL,
    走廊教 REAL,
    天花板 REAL,
    门窗 REAL,
    桌凳 REAL,
    卫生区 REAL
);

CREATE INDEX 卫生_日期 ON 卫生 (日期);
-- A class's records in date order, each with its four area sums (the reports' sums), so that a report
-- reads a class's sums from this index alone.
CREATE INDEX 卫生_班级_日期_得分 ON 卫生 (班级, 日期, (走廊男+地面男+被子男+盆鞋男+纪男), (走廊女+地面女+被子女+盆鞋女+纪女), (走廊教+地面教+天花板+门窗+桌凳), 卫生区);
