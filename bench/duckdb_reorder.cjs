// DuckDB's plain reorder of the job bench's file, the peer job_bench times:
// the six columns last first, written as CR LF lines with no header. Lines it
// cannot read are passed over (strict_mode=false, ignore_errors=true).
//
//   node duckdb_reorder.cjs MODULES_DIR INPUT OUTPUT [COLUMNS]
//
// MODULES_DIR is the node_modules folder that holds @duckdb/node-api; COLUMNS
// the comma-separated names in output order (the clean list's by default).
'use strict';
const path = require('path');

async function main() {
  const [modules, input, output, columns = 'NOTES,BIRTH,PHONE,CITYSTZIP,ADDRESS,NAME'] = process.argv.slice(2);
  if (!output) throw new Error('usage: node duckdb_reorder.cjs MODULES_DIR INPUT OUTPUT [COLUMNS]');
  if (!/^[A-Za-z_]+(,[A-Za-z_]+)*$/.test(columns)) throw new Error(`bad column list ${columns}`);
  const { DuckDBInstance } = require(path.join(modules, '@duckdb', 'node-api'));
  const quoted = (s) => `'${s.replace(/'/g, "''")}'`;
  const instance = await DuckDBInstance.create(':memory:');
  const connection = await instance.connect();
  await connection.run(
    'COPY (SELECT ' + columns.split(',').join(', ') + ' FROM read_csv(' + quoted(input) +
      ", header=true, all_varchar=true, encoding='latin-1', delim=',', quote='\"', escape='\"'," +
      ' strict_mode=false, ignore_errors=true)) TO ' + quoted(output) + " (HEADER false, NEW_LINE '\\r\\n')");
  connection.closeSync();
  instance.closeSync();
}

main().catch((e) => {
  console.error(`duckdb_reorder: ${e.message}`);
  process.exit(1);
});
