-- Server objects of the sample host database on PostgreSQL, run after its tables exist.
-- The host's functions (the list of db/HostFunctions.h) are named as the PostgreSQL dialect
-- spells them: Oracle packages flattened to schema.package__function, the server's built-ins
-- in kaldo; tst_sample_database checks that each one exists. Every function answers as its
-- SQLite twin in host/sample/sqlite/ServerFunctions.cpp does. Keys arrive as numeric (the
-- library binds numbers as floating point) and are cast to integer so that the indexes serve.

-- Oracle's one-row table.
create or replace view public.dual as select cast('X' as varchar(1)) as dummy;
grant select on public.dual to public;

-- Companies the connected login may see.
create view kaldo.empresas_permitidas as
  select ue.codigo_empresa
    from kaldo.usuario_empresa ue
   where ue.usuario = upper(cast(session_user as text));

-- Session: current company, national-language parameters, role, server time, login.

create function kaldo.pkg_kaldo__set_empresa(p_empresa numeric) returns void
language plpgsql as $$
begin
  perform set_config('kaldo.empresa', coalesce(cast(round(p_empresa) as text), ''), false);
end $$;

create function kaldo.pkg_kaldo__get_empresa() returns integer
language sql stable as $$
  select cast(nullif(current_setting('kaldo.empresa', true), '') as integer)
$$;

create function kaldo.set_nls_parameters() returns void
language plpgsql as $$
begin
  perform set_config('datestyle', 'ISO, DMY', false);
end $$;

-- Local time of the server moved by the offset of kaldo.relogio_servidor, whole seconds.
create function kaldo.sysdate() returns timestamp(0)
language sql volatile as $$
  select date_trunc('second', cast(clock_timestamp() as timestamp))
         + make_interval(secs => coalesce((select r.deslocamento_segundos from kaldo.relogio_servidor r limit 1), 0))
$$;

-- Oracle's USER: the login, whatever role the session has enabled.
create function kaldo.user() returns varchar
language sql stable as $$
  select cast(session_user as varchar(30))
$$;

-- The session's key in the hand-off table: its process and the moment it began (a process
-- number alone comes back for a later session). With the owner's rights: a session whose
-- role is enabled may not read when it began.
create function kaldo.sessao() returns text
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select pg_backend_pid() || '@' || extract(epoch from a.backend_start)
    from pg_stat_activity a
   where a.pid = pg_backend_pid()
$$;

-- Reads the role's password hash with the owner's rights: users cannot read kaldo.papel.
-- Null when there is no such role.
create function kaldo.confere_senha_papel(p_papel text, p_senha text) returns boolean
language sql stable security definer set search_path = pg_catalog, pg_temp as $$
  select p.hash_senha = encode(sha256(convert_to(p.sal || coalesce(p_senha, ''), 'UTF8')), 'hex')
    from kaldo.papel p
   where p.papel = upper(p_papel)
$$;
revoke all on function kaldo.confere_senha_papel(text, text) from public;

create function kaldo.set_role(p_papel text, p_senha text) returns void
language plpgsql as $$
declare
  v_confere boolean := kaldo.confere_senha_papel(p_papel, p_senha);
begin
  if v_confere is null then
    raise exception using errcode = '42704', message = format('ORA-01919: role ''%s'' does not exist', upper(p_papel));
  elsif not v_confere then
    raise exception using errcode = '28P01',
      message = format('ORA-01979: missing or invalid password for role ''%s''', upper(p_papel));
  end if;
  execute format('set role %I', lower(p_papel));
end $$;

-- Oracle's TO_DATE for the day, month and year elements (DD, MM, YYYY): each reads up to its
-- width in digits, a separator of the format skips any run of punctuation in the text (or none,
-- so '01022024' reads as 'DD/MM/YYYY'). Errors carry Oracle's texts; an empty text is null.
create function kaldo.to_date(p_texto text, p_formato text) returns date
language plpgsql stable as $$
declare
  f text := upper(p_formato);
  i integer := 1;
  j integer := 1;
  largura integer;
  elemento text;
  valor text;
  dia integer := 1;
  mes integer := extract(month from current_date);
  ano integer := extract(year from current_date);
begin
  if p_texto is null or p_texto = '' or p_formato is null then
    return null;
  end if;
  while j <= length(f) loop
    if substr(f, j, 4) = 'YYYY' then
      elemento := 'Y'; largura := 4;
    elsif substr(f, j, 2) in ('DD', 'MM') then
      elemento := substr(f, j, 1); largura := 2;
    elsif substr(f, j, 1) ~ '[[:alnum:]]' then
      raise exception using errcode = '22007', message = 'ORA-01821: date format not recognized';
    else
      j := j + 1;
      while i <= length(p_texto) and substr(p_texto, i, 1) !~ '[[:alnum:]]' loop
        i := i + 1;
      end loop;
      continue;
    end if;
    j := j + largura;
    valor := substring(substr(p_texto, i) from '^[0-9]{1,' || largura || '}');
    if valor is null then
      raise exception using errcode = '22007',
        message = 'ORA-01858: a non-numeric character was found where a numeric was expected';
    end if;
    i := i + length(valor);
    if elemento = 'Y' then ano := cast(valor as integer);
    elsif elemento = 'M' then mes := cast(valor as integer);
    else dia := cast(valor as integer);
    end if;
  end loop;
  if btrim(substr(p_texto, i)) <> '' then
    raise exception using errcode = '22007',
      message = 'ORA-01830: date format picture ends before converting entire input string';
  end if;
  if mes < 1 or mes > 12 then
    raise exception using errcode = '22008', message = 'ORA-01843: not a valid month';
  end if;
  if ano < 1 or dia < 1 or dia > extract(day from make_date(ano, mes, 1) + interval '1 month' - interval '1 day') then
    raise exception using errcode = '22008',
      message = 'ORA-01847: day of month must be between 1 and last day of month';
  end if;
  return make_date(ano, mes, dia);
end $$;

-- Errors: the user's text for a technical one, and a raiser for tests of the error path.

create function kaldo.pkg_erro__mensagem_erro(p_texto text) returns varchar
language sql stable as $$
  select m.mensagem
    from kaldo.mensagem_erro m
   where strpos(p_texto, m.padrao) > 0 or m.padrao = '*'
   order by case when m.padrao = '*' then 1 else 0 end, m.prioridade, m.id_mensagem_erro
   limit 1
$$;

create function kaldo.pkg_erro__testa_erro(p_texto text) returns void
language plpgsql as $$
begin
  raise exception using errcode = 'P0001', message = coalesce(p_texto, 'ORA-20000: erro de teste');
end $$;

-- Accounting inconsistencies of the last failed posting.

create function kaldo_fis.pkg_inconsistencia_contabil__grava_inconsistencia() returns void
language sql as $$
  insert into kaldo_fis.inconsistencia_contabilizacao
         (codigo_empresa, data, chave, especie, documento, descricao_erro, usuario, data_registro)
  select p.codigo_empresa, p.data, p.chave, p.especie, p.documento, p.descricao_erro,
         upper(cast(session_user as text)), kaldo.sysdate()
    from kaldo_fis.inconsistencia_pendente p
   order by p.id_inconsistencia_pendente
$$;

create function kaldo_fis.pkg_inconsistencia_contabil__zera_inconsistencia() returns void
language sql as $$
  delete from kaldo_fis.inconsistencia_pendente
$$;

-- Financial functions of the report. PL/pgSQL keeps each body's plan for the session; a SQL
-- function that cannot be inlined plans its body again in every statement that calls it, which
-- a documents query run once per title pays each time.

-- The latest quotation of the index on or before the date.
create function kaldo_fin.valor_indice(p_codigo_indice numeric, p_data date) returns numeric
language plpgsql stable as $$
begin
  return (select c.valor
            from kaldo_fin.cotacao_indice c
           where c.codigo_indice = cast(p_codigo_indice as integer) and c.data <= p_data
           order by c.data desc
           limit 1);
end $$;

-- Value of the receivable less its settlements up to the date.
create function kaldo_fin.pkg_titulo_receber__valor_aberto(p_sequencial numeric, p_data date) returns numeric
language plpgsql stable as $$
begin
  return (select tr.valor - coalesce((select sum(b.valor_baixa)
                                        from kaldo_fin.baixa_titulo_receber b
                                       where b.sequencial_titulo_receber = tr.sequencial_titulo_receber
                                         and b.data_baixa <= p_data), 0)
            from kaldo_fin.titulo_receber tr
           where tr.sequencial_titulo_receber = cast(p_sequencial as integer));
end $$;

-- Compensation transactions of the advance title up to the date; null when there is none.
create function kaldo_fin.pkg_titulo_pagar__valorcompensacaoadiantamento(p_sequencial numeric, p_data date)
returns numeric
language plpgsql stable as $$
begin
  return (select sum(t.valor)
            from kaldo_fin.transacao_titulo_pagar t
           where t.sequencial_titulo_pagar = cast(p_sequencial as integer) and t.tipo_transacao = 'C'
             and t.data <= p_data);
end $$;

-- Settlements up to the date of the receivables that reimburse the advance record.
create function kaldo_fin.pkg_adiantamento_fornecedor__valor_ressarcimento(p_id numeric, p_data date)
returns numeric
language plpgsql stable as $$
begin
  return (select coalesce(sum(b.valor_baixa), 0)
            from kaldo_fin.adiantamento_resarcimento r
            join kaldo_fin.baixa_titulo_receber b on b.sequencial_titulo_receber = r.sequencial_titulo_receber
           where r.id_adiantamento_fornecedor = cast(p_id as integer) and b.data_baixa <= p_data);
end $$;

-- What the role KALDO_USER may do.
-- Logins do not inherit kaldo_user: the host's data is theirs only once the role is enabled
-- with its password, and enabling it is all a login may do before.
grant usage on schema kaldo to public;
grant execute on function kaldo.confere_senha_papel(text, text), kaldo.set_role(text, text) to public;
grant usage on schema kaldo, kaldo_fin, kaldo_mat, kaldo_fis, kaldo_ger, kaldo_ven to kaldo_user;
grant select on all tables in schema kaldo, kaldo_fin, kaldo_mat, kaldo_fis, kaldo_ger, kaldo_ven to kaldo_user;
revoke select on kaldo.usuario, kaldo.papel from kaldo_user;
grant insert, delete on kaldo.kaldo_session to kaldo_user;
grant insert, delete on kaldo_fis.inconsistencia_contabilizacao to kaldo_user;
grant delete on kaldo_fis.inconsistencia_pendente to kaldo_user;
grant execute on all functions in schema kaldo, kaldo_fin, kaldo_mat, kaldo_fis, kaldo_ger, kaldo_ven to kaldo_user;
