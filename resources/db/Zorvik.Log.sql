-- Template of the log database: the Log table as the database log creates it.
CREATE TABLE Log (`Message` TEXT, `Level` TEXT, `When` TEXT);
CREATE INDEX Log_When ON Log (`When`);
