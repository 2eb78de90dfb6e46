-- A small plant for the database-side objects: three companies, six habilitations, two carcasses
-- whose sides conform to different habilitations, and two entry lots without slaughter record.
INSERT INTO EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF, CIDADE, UF) VALUES
  (1, 'MATRIZ', 2500, 'Campo Grande', 'MS'),
  (2, 'FILIAL GOIÁS', 3100, 'Mozarlândia', 'GO'),
  (3, 'FILIAL RONDÔNIA', 4800, 'Ji-Paraná', 'RO');
INSERT INTO LINHA_PRODUCAO (ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA, ATIVA, TIPO_PROCESSO) VALUES
  (11, 'DESOSSA 01', 1, 1, 'D'),
  (21, 'DESOSSA GOIÁS', 2, 1, 'D'),
  (31, 'DESOSSA RONDÔNIA', 3, 1, 'D');
INSERT INTO DESTINO_ABATE (ID_DESTINO_ABATE, SIGLA, DESCRICAO, ATIVO, TIPO_DESTINO, MERCADO_INTERNO) VALUES
  (1, 'MI', 'MERCADO INTERNO', 1, 'P', 1),
  (2, 'UE', 'UNIÃO EUROPEIA - LISTA TRACES', 1, 'E', 0),
  (3, 'HIL', 'COTA HILTON - UNIÃO EUROPEIA', 1, 'E', 0),
  (4, 'CHN', 'REPÚBLICA POPULAR DA CHINA', 1, 'E', 0),
  (5, 'CHL', 'REPÚBLICA DO CHILE', 1, 'E', 0),
  (6, 'RUS', 'FEDERAÇÃO RUSSA', 1, 'E', 0);
INSERT INTO REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, DATA_ABATE, SEQUENCIA_ABATE, ID_LOTE_ABATE,
                            ID_CARCACA_PESAGEM) VALUES
  (10, 1, '2024-03-09 00:00:00', 1, 1, 1),
  (11, 1, '2024-03-09 00:00:00', 2, 1, 2);
-- Carcass 10: side A (1) conforms to MI, UE, HIL and CHN; side B (2), disqualified, to MI and CHN.
-- Carcass 11: both sides conform to all six.
INSERT INTO REGISTRO_ABATE_DESTINO (ID_REGISTRO_ABATE, BANDA, ID_DESTINO_ABATE) VALUES
  (10, 1, 4), (10, 1, 1), (10, 1, 2), (10, 1, 3), (10, 2, 4), (10, 2, 1),
  (11, 1, 1), (11, 1, 2), (11, 1, 3), (11, 1, 4), (11, 1, 5), (11, 1, 6),
  (11, 2, 1), (11, 2, 2), (11, 2, 3), (11, 2, 4), (11, 2, 5), (11, 2, 6);
INSERT INTO LOTE_ENTRADA (ID_LOTE_ENTRADA, DATA_ABATE) VALUES
  (100, '2024-03-09 00:00:00'),
  (101, '2024-03-09 00:00:00');
INSERT INTO LOTE_ENTRADA_DESTINO (ID_LOTE_ENTRADA, ID_DESTINO_ABATE) VALUES (100, 4), (100, 1);
