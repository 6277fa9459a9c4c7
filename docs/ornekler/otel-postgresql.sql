-- Zenotra: otel veritabanında misafir listesinin ve profil aktarımının kullandığı tablolar
-- (PostgreSQL). Önbüro programınızın kendi veritabanı varsa bu dosyayı orada ÇALIŞTIRMAYIN:
-- tabloları karşılaştırmak ya da boş bir deneme veritabanı kurmak içindir.
--   psql -h SUNUCU -U KULLANICI -d otel_deneme -f otel-postgresql.sql
-- Zenotra yalnız burada adı geçen tabloları ve sütunları kullanır; fazlası olabilir.

-- Rezervasyonlar: DURUM 'R' rezerve, 'I' giriş yapılmış (check-in).
CREATE TABLE RES (
    KNO INTEGER PRIMARY KEY,
    ODANO VARCHAR(15),
    DURUM VARCHAR(1),
    CITARIHI TIMESTAMP,
    COUTTARIHI TIMESTAMP,
    MADI1 VARCHAR(200)
);
CREATE INDEX RES_CITARIHI ON RES (CITARIHI);

-- Rezervasyondaki kişiler; MID misafir profilinin numarasıdır (profili yoksa boş).
CREATE TABLE REZKISI (
    REZKISIID SERIAL PRIMARY KEY,
    KNO INTEGER,
    SIRA INTEGER,
    AD VARCHAR(30),
    SOYAD VARCHAR(30),
    MID INTEGER
);
CREATE INDEX REZKISI_KNO ON REZKISI (KNO);

-- Misafir profilleri (kimlik bilgileri buraya yazılır). ADRES1 ve ADRES2 yerine başka
-- sütunlar kullanılacaksa Zenotra.Ini [Rezervasyon] "Misafir Adres1 ALANI" ve
-- "Misafir Adres2 ALANI" o sütunların adlarını göstermelidir.
CREATE TABLE MISAFIR (
    MID INTEGER PRIMARY KEY,
    AD VARCHAR(30),
    SOYAD VARCHAR(30),
    KIMLIKON VARCHAR(250),
    KIMLIKARKA VARCHAR(250),
    KIMLIKTURU VARCHAR(30),
    KIMLIKNO VARCHAR(30),
    VATNO VARCHAR(20),
    DOGUMTARIHI TIMESTAMP,
    UYRUK VARCHAR(30),
    TEL1 VARCHAR(30),
    EMAIL VARCHAR(60),
    BABAADI VARCHAR(30),
    DOGUMYERI VARCHAR(30),
    ANNEADI VARCHAR(30),
    MHALI VARCHAR(15),
    NKOIL VARCHAR(30),
    NKOILCE VARCHAR(30),
    NKOMAHALLE VARCHAR(60),
    NCILT VARCHAR(10),
    NAILESIRA VARCHAR(10),
    NSIRANO VARCHAR(10),
    ADRES1 VARCHAR(120),
    ADRES2 VARCHAR(60),
    ULKE VARCHAR(30),
    CINSIYETI VARCHAR(1)
);

-- Sayaçlar: TABLENAME 'MISAFIR' satırı yeni profilin numarasını tutar (her profilde bir artar).
CREATE TABLE SAYACLAR (
    TABLENAME VARCHAR(30) PRIMARY KEY,
    SIRANO INTEGER
);
INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('MISAFIR', 1);

-- Programın iş günü (ilk satır). Check-in, rezervasyonun geliş tarihi bu tarihe tam olarak
-- (saatiyle) eşitse yapılır; önbüro programı günü kapatınca bu satırı ilerletir.
CREATE TABLE PTARIH (
    TARIH TIMESTAMP
);
INSERT INTO PTARIH (TARIH) VALUES (CURRENT_DATE);
