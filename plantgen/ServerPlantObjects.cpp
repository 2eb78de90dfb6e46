// The plant's database-side objects on a PostgreSQL server, run by ServerPlant after the tables are
// loaded, in the same transaction.
#include "plantgen/ServerPlantObjects_p.h"

// Holds the script that gives a plant its company setting, permission check and habilitation
// texts. set_empresa and get_empresa share the session setting norta.empresa: null, unset or empty
// counts as 0, and 2.5 gives null. permissao_empresa reads session_user, which taking on a role
// leaves unchanged. In destinos_conformes the HAVING count asks one row for side 'A' but two for
// 'AB', and a null registro leaves only the entry lot branch. Order matters: destinos_conformes
// precedes concatena_destino, which calls it, the grants on all functions follow their creation,
// and the REVOKE follows the broad SELECT grant it narrows.
const char *const serverPlantObjectsSql = R"sql(

-- Oracle reads '' as null, so NVL(number, '') is the number; orafce's NVL takes two arguments of
-- one type. Written here because orafce lacks it.
CREATE SCHEMA norta_oracle;
CREATE FUNCTION norta_oracle.nvl(integer, text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce($1::text, $2) $$;

CREATE FUNCTION norta.set_empresa(empresa numeric) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('norta.empresa', coalesce(empresa, 0)::text, false);
END $$;

-- The company in force; a company code that is not a whole number matches no company (null).
CREATE FUNCTION norta.get_empresa() RETURNS integer LANGUAGE sql STABLE PARALLEL SAFE AS $$
    SELECT CASE WHEN v = trunc(v) AND abs(v) < 2147483648 THEN v::integer END
      FROM (SELECT coalesce(nullif(current_setting('norta.empresa', true), ''), '0')::numeric AS v) s
$$;

-- The session's language and format settings: ISO dates, Oracle's date format in orafce, and the
-- server's local time zone for SYSDATE.
CREATE FUNCTION norta.set_nls_parameters() RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    PERFORM set_config('orafce.nls_date_format', 'YYYY-MM-DD HH24:MI:SS', false);
    PERFORM set_config('orafce.timezone', current_setting('TimeZone'), false);
END $$;

-- 1 when the session's user may see the company.
CREATE FUNCTION norta.permissao_empresa(empresa numeric) RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM norta_fis.usuario_empresa ue
                              WHERE ue.codigo_empresa = empresa AND ue.nome_usuario = upper(session_user))
                THEN 1 ELSE 0 END
$$;

-- The habilitations a piece conforms to: those its side conforms to; with side 'AB' (a plant that
-- does not keep habilitation per side) those both sides conform to. A piece without slaughter record
-- conforms to the habilitations of its entry lot. As a one-row table function, which the server
-- writes into the calling statement, so that a report's rows do not each pay for a function call;
-- concatena_destino gives the same text as a value.
CREATE FUNCTION norta_pec.destinos_conformes(registro integer, lado text, lote integer)
    RETURNS TABLE (texto text) LANGUAGE sql STABLE AS $$
    SELECT string_agg(c.texto, ', ' ORDER BY c.id) FROM (
        SELECT d.id_destino_abate AS id, d.sigla || ' - ' || d.descricao AS texto
          FROM norta_pec.registro_abate_destino r
          JOIN norta_pec.destino_abate d ON d.id_destino_abate = r.id_destino_abate
         WHERE r.id_registro_abate = registro
           AND strpos(lado, CASE r.banda WHEN 1 THEN 'A' ELSE 'B' END) > 0
         GROUP BY d.id_destino_abate, d.sigla, d.descricao
        HAVING count(*) = length(lado)
        UNION ALL
        SELECT d.id_destino_abate, d.sigla || ' - ' || d.descricao
          FROM norta_pcp.lote_entrada_destino l
          JOIN norta_pec.destino_abate d ON d.id_destino_abate = l.id_destino_abate
         WHERE registro IS NULL AND l.id_lote_entrada = lote) c
$$;

CREATE FUNCTION norta_pec.concatena_destino(registro integer, lado text, lote integer) RETURNS text
    LANGUAGE sql STABLE AS $$ SELECT texto FROM norta_pec.destinos_conformes(registro, lado, lote) $$;

-- What the plant's users may do once they have taken on the role: read the plant, call its objects.
-- The embedded file's own logins (salted hashes) stay closed: the server's logins are its own.
GRANT USAGE ON SCHEMA norta, norta_fis, norta_pcp, norta_pec, norta_mat, norta_ven, norta_oracle TO norta_user;
GRANT SELECT ON ALL TABLES IN SCHEMA norta_fis, norta_pcp, norta_pec, norta_mat, norta_ven TO norta_user;
REVOKE ALL ON norta_fis.usuario_banco FROM norta_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA norta, norta_pec, norta_oracle TO norta_user;
)sql";
