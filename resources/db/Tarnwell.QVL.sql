-- Template of the preferences database ("Zorvik.Profile.db"; older versions
-- named it "Tarnwell.QVL.db"). Key is unique and compared exactly (binary
-- collation): the second statement of a preference write relies on it.
CREATE TABLE Prefs (`Key` TEXT NOT NULL UNIQUE, `Value` TEXT);
