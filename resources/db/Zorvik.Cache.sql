-- Template of the cache database: the file cache's Files table and the chunk
-- store's Chunks table, as they create them.
CREATE TABLE Files (`id` TEXT PRIMARY KEY NOT NULL, `Metadata` TEXT NOT NULL, `Length` INTEGER NOT NULL, `LastAccessed` INTEGER NOT NULL, `Priority` INTEGER NOT NULL DEFAULT 0);
CREATE INDEX Files_LastAccessed ON Files (`LastAccessed`);
CREATE TABLE Chunks (`Checksum` TEXT PRIMARY KEY, `Length` INTEGER, `LastAccessed` INTEGER, `Priority` INTEGER);
CREATE INDEX Chunks_LastAccessed ON Chunks (`LastAccessed`);
