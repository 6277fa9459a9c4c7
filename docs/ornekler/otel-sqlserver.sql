-- Zenotra: otel veritabanında misafir listesinin ve profil aktarımının kullandığı tablolar
-- (SQL Server). Önbüro programınızın kendi veritabanı varsa bu dosyayı orada ÇALIŞTIRMAYIN:
-- tabloları karşılaştırmak ya da boş bir deneme veritabanı kurmak içindir.
--   sqlcmd -S SUNUCU\ORNEK -d OtelDeneme -i otel-sqlserver.sql
-- Zenotra yalnız burada adı geçen tabloları ve sütunları kullanır; fazlası olabilir.

-- Rezervasyonlar: DURUM 'R' rezerve, 'I' giriş yapılmış (check-in).
CREATE TABLE RES (
    KNO INT PRIMARY KEY,
    ODANO NVARCHAR(15),
    DURUM NVARCHAR(1),
    CITARIHI DATETIME,
    COUTTARIHI DATETIME,
    MADI1 NVARCHAR(200)
);
CREATE INDEX RES_CITARIHI ON RES (CITARIHI);

-- Rezervasyondaki kişiler; MID misafir profilinin numarasıdır (profili yoksa boş).
CREATE TABLE REZKISI (
    REZKISIID INT IDENTITY(1, 1) PRIMARY KEY,
    KNO INT,
    SIRA INT,
    AD NVARCHAR(30),
    SOYAD NVARCHAR(30),
    MID INT NULL
);
CREATE INDEX REZKISI_KNO ON REZKISI (KNO);

-- Misafir profilleri (kimlik bilgileri buraya yazılır). ADRES1 ve ADRES2 yerine başka
-- sütunlar kullanılacaksa Zenotra.Ini [Rezervasyon] "Misafir Adres1 ALANI" ve
-- "Misafir Adres2 ALANI" o sütunların adlarını göstermelidir.
CREATE TABLE MISAFIR (
    MID INT PRIMARY KEY,
    AD NVARCHAR(30),
    SOYAD NVARCHAR(30),
    KIMLIKON NVARCHAR(250),
    KIMLIKARKA NVARCHAR(250),
    KIMLIKTURU NVARCHAR(30),
    KIMLIKNO NVARCHAR(30),
    VATNO NVARCHAR(20),
    DOGUMTARIHI DATETIME,
    UYRUK NVARCHAR(30),
    TEL1 NVARCHAR(30),
    EMAIL NVARCHAR(60),
    BABAADI NVARCHAR(30),
    DOGUMYERI NVARCHAR(30),
    ANNEADI NVARCHAR(30),
    MHALI NVARCHAR(15),
    NKOIL NVARCHAR(30),
    NKOILCE NVARCHAR(30),
    NKOMAHALLE NVARCHAR(60),
    NCILT NVARCHAR(10),
    NAILESIRA NVARCHAR(10),
    NSIRANO NVARCHAR(10),
    ADRES1 NVARCHAR(120),
    ADRES2 NVARCHAR(60),
    ULKE NVARCHAR(30),
    CINSIYETI NVARCHAR(1)
);

-- Sayaçlar: TABLENAME 'MISAFIR' satırı yeni profilin numarasını tutar (her profilde bir artar).
CREATE TABLE SAYACLAR (
    TABLENAME NVARCHAR(30) PRIMARY KEY,
    SIRANO INT NULL
);
INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('MISAFIR', 1);

-- Programın iş günü (ilk satır). Check-in, rezervasyonun geliş tarihi bu tarihe tam olarak
-- (saatiyle) eşitse yapılır; önbüro programı günü kapatınca bu satırı ilerletir.
CREATE TABLE PTARIH (
    TARIH DATETIME
);
INSERT INTO PTARIH (TARIH) VALUES (CAST(CAST(GETDATE() AS DATE) AS DATETIME));
