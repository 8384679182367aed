CREATE TABLE CRPCMT.PRODUCTS (PRODNO CHAR(8) NOT NULL, NAME VARCHAR(50) NOT NULL, PRICE DECIMAL(9, 2)) ;

COMMENT ON TABLE CRPCMT.PRODUCTS IS 'Products the shop sells; one row per product number.' ;

COMMENT ON COLUMN CRPCMT.PRODUCTS.PRICE IS 'Price before tax, in the shop''s currency.' ;

COMMENT ON CRPCMT.PRODUCTS (PRODNO IS 'Product number as printed on the label', NAME IS 'Name shown to customers') ;

LABEL ON TABLE CRPCMT.PRODUCTS IS 'Products' ;
