// Parses every statement `r13 sql` prints, for each filter of a table, with ANTLR's grammars of
// Oracle's PL/SQL and of PostgreSQL (package antlr4ts-sql). A statement the grammar refuses fails the
// check with its purpose, its dialect, the filter, and the line and column of the fault.
//
// node check-sql-grammar.js R13_TOOL FILTERS.json [DIALECT...]   (dialects: oracle, postgresql)
'use strict';

const { execFileSync } = require('child_process');
const fs = require('fs');
const { antlr4tsSQL, SQLDialect, PredictionMode } = require('antlr4ts-sql');

const [tool, filtersFile, ...chosen] = process.argv.slice(2);
if (!tool || !filtersFile) {
  console.error('usage: node check-sql-grammar.js R13_TOOL FILTERS.json [oracle|postgresql...]');
  process.exit(2);
}
const dialects = chosen.length ? chosen : ['oracle', 'postgresql'];
const grammars = { oracle: SQLDialect.PLSQL, postgresql: SQLDialect.PLpgSQL };

// The program's parameter marks (":name" outside literals, quoted names and comments) as the
// PostgreSQL driver hands them to the server: $1, $2, ... by name.
function positionalMarks(sql) {
  const numbers = new Map();
  let out = '';
  for (let i = 0; i < sql.length; ++i) {
    const c = sql[i];
    const closing = c === "'" || c === '"' ? c : c === '-' && sql[i + 1] === '-' ? '\n' : c === '/' && sql[i + 1] === '*' ? '*/' : null;
    if (closing) {
      const end = sql.indexOf(closing, i + 1 + (closing === '*/' ? 1 : 0));
      const stop = end < 0 ? sql.length : end + closing.length;
      out += sql.slice(i, stop);
      i = stop - 1;
      continue;
    }
    const mark = c === ':' && sql[i - 1] !== ':' ? /^:([A-Za-z0-9_$#]+)/.exec(sql.slice(i)) : null;
    if (!mark) {
      out += c;
      continue;
    }
    const name = mark[1].toUpperCase();
    if (!numbers.has(name)) numbers.set(name, numbers.size + 1);
    out += '$' + numbers.get(name);
    i += mark[0].length - 1;
  }
  return out;
}

// One parse of the statement in a prediction mode; its syntax errors: line and column (from 1) in
// the statement, the text met there and the grammar's message, cut short where it lists every
// token it expected.
function parse(dialect, sql, mode) {
  const errors = [];
  const listener = {
    syntaxError(recognizer, symbol, line, column, message) {
      const text = symbol && symbol.startIndex >= 0 ? sql.slice(symbol.startIndex, symbol.stopIndex + 1) : '';
      const short = message.replace(/'<\d+>'/, `'${text}'`).replace(/ expecting \{[^]*$/, ' expecting one of many').slice(0, 300);
      errors.push({ line, column: column + 1, text, message: short });
    },
  };
  const sqlParser = new antlr4tsSQL(grammars[dialect]);
  const parser = sqlParser.getParser(sqlParser.getTokens(sql, [listener]), [listener]);
  parser.interpreter.setPredictionMode(mode);
  if (!sqlParser.getParseTree(parser)) errors.push({ line: 1, column: 1, text: '', message: 'no parse tree' });
  return errors;
}

// Oracle's SET ROLE role IDENTIFIED BY password, which the PL/SQL grammar does not have: the
// statement is checked against that syntax instead.
const setRole = /^SET ROLE [A-Za-z][A-Za-z0-9_$#]* IDENTIFIED BY "[^"\n]+"$/;

// The syntax errors of one statement. The fast prediction (SLL) accepts only sentences of the
// language; where it reports errors, the full prediction (LL) decides and gives them.
function syntaxErrors(dialect, sql) {
  if (dialect === 'oracle' && /^SET ROLE\b/.test(sql)) {
    return setRole.test(sql) ? [] : [{ line: 1, column: 1, text: sql, message: 'not SET ROLE role IDENTIFIED BY "password"' }];
  }
  const fast = parse(dialect, sql, PredictionMode.SLL);
  return fast.length === 0 ? fast : parse(dialect, sql, PredictionMode.LL);
}

// The faults the grammar must see in a statement that parses: a misspelt UNION ALL, a missing
// parenthesis, an extra one, a dangling AND. A grammar that accepted any of them would prove nothing.
const faults = [
  ['a misspelt UNION ALL', (sql) => sql.replace('UNION ALL', 'UNON ALL')],
  ['a missing parenthesis', (sql) => sql.replace(')', ' ')],
  ['an extra parenthesis', (sql) => sql.replace(')', '))')],
  ['a dangling AND', (sql) => sql.replace(/\bAND\b/, 'AND AND')],
];

// The statements of a script: the comment block before each (its first line "-- [N] purpose"), and
// the statement up to the line holding only "/".
function statements(script) {
  const found = [];
  let comments = [];
  let lines = [];
  let firstLine = 0;
  script.split('\n').forEach((line, index) => {
    if (line === '/') {
      const purpose = comments.map((c) => /^-- \[\d+\] (.*)$/.exec(c)).find(Boolean);
      found.push({ purpose: purpose ? purpose[1] : '(sem propósito)', number: found.length + 1, sql: lines.join('\n'), scriptLine: firstLine });
      comments = [];
      lines = [];
    } else if (lines.length === 0 && (line.startsWith('--') || line.trim() === '')) {
      comments.push(line);
    } else {
      if (lines.length === 0) firstLine = index + 1;
      lines.push(line);
    }
  });
  if (lines.join('').trim() !== '') found.push({ purpose: '(texto depois do último "/")', sql: lines.join('\n'), scriptLine: firstLine });
  return found;
}

const filters = JSON.parse(fs.readFileSync(filtersFile, 'utf8'));
const parsed = new Map(); // dialect + text -> errors: the same text parses once
const checkedPurposes = new Map(); // dialect -> purposes in their first order
let passed = 0;
let failed = 0;
const started = Date.now();

for (const dialect of dialects) {
  checkedPurposes.set(dialect, new Set());
  for (const filter of filters) {
    const args = ['sql', '--dialect', dialect, ...filter.args];
    let script;
    try {
      script = execFileSync(tool, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (error) {
      console.log(`FAIL [${dialect}] filter "${filter.name}": r13 ${args.join(' ')} exited ${error.status}: ${error.stderr}`);
      ++failed;
      continue;
    }
    const list = statements(script);
    if (list.length === 0) {
      console.log(`FAIL [${dialect}] filter "${filter.name}": no statement printed`);
      ++failed;
      continue;
    }
    for (const statement of list) {
      checkedPurposes.get(dialect).add(statement.purpose.replace(/\d+/g, 'N'));
      const text = dialect === 'postgresql' ? positionalMarks(statement.sql) : statement.sql;
      const key = dialect + '\0' + text;
      if (!parsed.has(key)) parsed.set(key, syntaxErrors(dialect, text));
      const errors = parsed.get(key);
      if (errors.length === 0) {
        ++passed;
        continue;
      }
      ++failed;
      const first = errors[0];
      console.log(`FAIL [${dialect}] filter "${filter.name}", statement [${statement.number}] ${statement.purpose}: ` +
                  `line ${first.line}, column ${first.column} of the statement (line ${statement.scriptLine + first.line - 1} of the script), ` +
                  `at "${first.text}": ${first.message}` + (errors.length > 1 ? ` (and ${errors.length - 1} more)` : ''));
      const lines = text.split('\n');
      console.log('    ' + (lines[first.line - 1] || ''));
      console.log('    ' + ' '.repeat(Math.max(0, first.column - 1)) + '^');
    }
  }
}

// The first statement that joins selects with UNION ALL (the list or the legend), with each fault,
// must fail.
for (const dialect of dialects) {
  const sample = [...parsed.keys()].filter((key) => key.startsWith(dialect + '\0') && key.includes('UNION ALL') && parsed.get(key).length === 0)[0];
  if (!sample) {
    console.log(`FAIL [${dialect}] no statement with UNION ALL parsed, to show that the grammar sees faults`);
    ++failed;
    continue;
  }
  for (const [fault, apply] of faults) {
    const errors = syntaxErrors(dialect, apply(sample.slice(dialect.length + 1)));
    if (errors.length === 0) {
      console.log(`FAIL [${dialect}] the grammar accepted a statement with ${fault}`);
      ++failed;
    } else {
      console.log(`[${dialect}] ${fault} is refused: line ${errors[0].line}, column ${errors[0].column}`);
      ++passed;
    }
  }
}

for (const [dialect, purposes] of checkedPurposes) {
  console.log(`Statements checked with the ${dialect} grammar (${purposes.size} purposes over ${filters.length} filters):`);
  for (const purpose of purposes) console.log('  ' + purpose);
}
console.log(`${parsed.size} distinct texts parsed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
