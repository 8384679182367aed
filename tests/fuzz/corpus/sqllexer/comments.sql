-- leading comment
SELECT /* inline
 comment */ 1 -- trailing
FROM SYSIBM.SYSDUMMY1