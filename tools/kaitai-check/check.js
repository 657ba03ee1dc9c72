#!/usr/bin/env node
// Proves stagedoc's Kaitai Struct descriptions with the real tools: the
// Kaitai Struct compiler compiles each format's .ksy (stagedoc schema
// --kaitai) without a warning to JavaScript (and to every other language it
// knows), and the JavaScript parser it makes, on the
// Kaitai Struct runtime, reads every given file to values that equal the
// dump's (stagedoc dump) field by field; texts are compared as bytes.
//
//   node check.js --stagedoc PATH --codes PATH --formats document_formats.inc
//     --corpus fuzz/corpus --work DIR [--unusual PATH] [--example-game PATH]
//     [--tools PATH...]
//
// --codes names the program that writes code page 932 as the project
// converts it; --unusual the program that writes files in unusual forms
// (<folder>/<format>/...); --example-game the program that writes the
// example game folder, in which the --tools (the generators) then run, so
// that their results are read too.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const Module = require('module');
const path = require('path');

const here = __dirname;

function fail(message) {
  console.error('kaitai-check: ' + message);
  process.exit(1);
}

function packages() {
  try {
    return {
      yaml: require('js-yaml'),
      KaitaiStream: require('kaitai-struct/KaitaiStream'),
      compilerFile: require.resolve('kaitai-struct-compiler'),
    };
  } catch (error) {
    fail('the npm packages are missing (run "npm ci" in ' + here + '): ' + error.message);
  }
}
const { yaml, KaitaiStream, compilerFile } = packages();

function parseArguments(argv) {
  const options = { tools: [] };
  for (let index = 0; index < argv.length; ++index) {
    const name = argv[index].replace(/^--/, '');
    if (name === 'tools') {
      while (index + 1 < argv.length && !argv[index + 1].startsWith('--')) {
        options.tools.push(path.resolve(argv[++index]));
      }
    } else if (index + 1 < argv.length) {
      options[name] = path.resolve(argv[++index]);
    } else {
      fail('no value behind --' + name);
    }
  }
  for (const required of ['stagedoc', 'codes', 'formats', 'corpus', 'work']) {
    if (!options[required]) {
      fail('--' + required + ' is missing');
    }
  }
  return options;
}

function run(program, args, cwd) {
  return childProcess.execFileSync(program, args, { cwd, maxBuffer: 1 << 30, stdio: ['ignore', 'pipe', 'pipe'] });
}

// The compiler's JavaScript API drops its warnings; it is loaded with a hook
// where it sorts them from errors, which records each one.
function loadCompiler() {
  const anchor = 'var p = $as_Lio_kaitai_struct_problems_CompilationProblem(p$2);';
  const source = fs.readFileSync(compilerFile, 'utf8');
  if (source.split(anchor).length !== 2) {
    fail('this kaitai-struct-compiler has no single place to hear its warnings: ' + compilerFile);
  }
  globalThis.kaitaiCheckProblems = [];
  const hooked = source.replace(anchor, anchor + ' globalThis.kaitaiCheckProblems.push($n(p).message__T());');
  const compilerModule = new Module(compilerFile, module);
  compilerModule.filename = compilerFile;
  compilerModule.paths = Module._nodeModulePaths(path.dirname(compilerFile));
  compilerModule._compile(hooked, compilerFile);
  return compilerModule.exports;
}
const compiler = loadCompiler();

async function compile(ksy, debug, language = 'javascript') {
  globalThis.kaitaiCheckProblems = [];
  const files = await compiler.compile(language, ksy, null, debug);
  return { files, warnings: globalThis.kaitaiCheckProblems.slice() };
}

// The parser class of compiled JavaScript, with the runtime that it requires.
function loadParser(fileName, code, work) {
  const file = path.join(work, fileName);
  fs.writeFileSync(file, code);
  const parserModule = new Module(file, module);
  parserModule.filename = file;
  parserModule.paths = Module._nodeModulePaths(here);
  parserModule._compile(code, file);
  const exported = Object.values(parserModule.exports);
  if (exported.length !== 1) {
    fail(fileName + ' exports ' + exported.length + ' parsers');
  }
  return exported[0];
}

// Code page 932 as the project converts it: character → code.
function codePage932(codesProgram) {
  const codes = new Map();
  for (const [character, code] of JSON.parse(run(codesProgram, []).toString('utf8'))) {
    codes.set(character, code);
  }
  return codes;
}

function camel(id) {
  return id.replace(/_([a-z0-9])/g, (match, next) => next.toUpperCase());
}

function hexOf(bytes) {
  return Buffer.from(bytes).toString('hex').toUpperCase();
}

// A hex block of the dump: one string, or an array of lines.
function hexOfDump(value) {
  return Array.isArray(value) ? value.join('') : value;
}

class Comparison {
  constructor(ksy, codes, file, data) {
    this.ksy = ksy;
    this.codes = codes;
    this.file = file;
    this.data = data;
    this.problems = [];
  }

  problem(where, text) {
    if (this.problems.length < 20) {
      this.problems.push(this.file + ': ' + (where || '/') + ': ' + text);
    }
  }

  typeNamed(name) {
    return name === this.ksy.meta.id ? this.ksy : this.ksy.types[name];
  }

  // The bytes of a text as the dump gives them.
  textBytesOfDump(value, where) {
    if (typeof value === 'string') {
      const bytes = [];
      for (const character of value) {
        const code = this.codes.get(character.codePointAt(0));
        if (code === undefined) {
          this.problem(where, 'the dump\'s text holds a character without a code: ' + character);
          return null;
        }
        if (code > 0xff) {
          bytes.push(code >> 8);
        }
        bytes.push(code & 0xff);
      }
      return Buffer.from(bytes);
    }
    if (value && typeof value.sjis === 'string') {
      return Buffer.from(value.sjis, 'hex');
    }
    return null;
  }

  // The stored bytes of a text attribute, where the parser read them.
  storedBytes(object, key) {
    const place = object._debug[key];
    return this.data.subarray(place.ioOffset + place.start, place.ioOffset + place.end);
  }

  compareText(attribute, object, dump, where) {
    const key = camel(attribute.id);
    const count = object[camel('len_' + attribute.id)];
    const stored = this.storedBytes(object, key);
    const value = dump[key];
    if (typeof value !== 'string' && typeof value.sjis !== 'string') {
      // {"count": n}: no bytes.
      if (value.count !== count || stored.length !== 0) {
        this.problem(where, 'count ' + count + ' with ' + stored.length + ' bytes, the dump ' + JSON.stringify(value));
      }
      return;
    }
    const expected = this.textBytesOfDump(value, where);
    if (expected === null) {
      return;
    }
    if (attribute.type === 'str') {
      if (!stored.equals(expected) || count !== stored.length) {
        this.problem(where, 'bytes ' + hexOf(stored) + ' (count ' + count + '), the dump ' + hexOf(expected));
      }
      return;
    }
    const zero = stored.indexOf(0);
    const text = zero < 0 ? stored : stored.subarray(0, zero);
    const behind = zero < 0 ? Buffer.alloc(0) : stored.subarray(zero);
    if (!text.equals(expected)) {
      this.problem(where, 'text ' + hexOf(text) + ', the dump ' + hexOf(expected));
    }
    const storedForm = dump[key + '.stored'];
    if (storedForm === undefined) {
      const written = count === text.length + 1 && (count <= 1 || (behind.length === 1 && behind[0] === 0));
      if (!written) {
        this.problem(where, 'count ' + count + ' with bytes ' + hexOf(stored) + ', which the dump would show with .stored');
      }
    } else if (storedForm.count !== undefined) {
      if (storedForm.count !== count || stored.length !== 0) {
        this.problem(where, 'count ' + count + ', the dump\'s .stored ' + JSON.stringify(storedForm));
      }
    } else if (hexOf(behind) !== storedForm.bytesBehind || count !== stored.length) {
      this.problem(where, 'bytes behind ' + hexOf(behind) + ', the dump\'s .stored ' + JSON.stringify(storedForm));
    }
  }

  // A payload layout: its runs at their image offsets, its text, and every
  // other image byte 00.
  compareLayout(typeName, object, dump, where) {
    const layout = Number(typeName.replace('layout_', ''));
    if (dump.layout !== layout) {
      this.problem(where + '/layout', 'layout ' + layout + ', the dump ' + dump.layout);
      return;
    }
    const image = Buffer.from(hexOfDump(dump.image), 'hex');
    const covered = new Array(image.length).fill(false);
    for (const attribute of this.typeNamed(typeName).seq) {
      const run = /^image_at_([0-9]+)$/.exec(attribute.id);
      if (run) {
        const offset = Number(run[1]);
        const bytes = Buffer.from(object[camel(attribute.id)]);
        if (!bytes.equals(image.subarray(offset, offset + bytes.length)) || offset + bytes.length > image.length) {
          this.problem(where + '/image', 'bytes ' + hexOf(bytes) + ' at ' + offset + ', the dump\'s image differs there');
        }
        covered.fill(true, offset, offset + bytes.length);
      } else if (attribute.type === 'str' || attribute.type === 'strz') {
        this.compareText(attribute, object, dump, where + '/' + camel(attribute.id));
      } else if (!attribute.id.startsWith('len_')) {
        this.problem(where, 'the layout has an attribute of no kind known here: ' + attribute.id);
      }
    }
    covered.forEach((isCovered, offset) => {
      if (!isCovered && image[offset] !== 0) {
        this.problem(where + '/image', 'image byte ' + offset + ' is not read but is ' + image[offset] + ' in the dump');
      }
    });
    for (const key of Object.keys(dump)) {
      if (!['layout', 'image', 'text', 'text.stored'].includes(key)) {
        this.problem(where + '/' + key, 'a key of the dump\'s payload that the layout does not read');
      }
    }
  }

  compareValue(attribute, typeName, value, dump, where) {
    if (typeName === 'u1' || typeName === 's1' || typeName === 's2' || typeName === 's4') {
      if (value !== dump) {
        this.problem(where, value + ', the dump ' + JSON.stringify(dump));
      }
    } else if (typeName === undefined) {
      if (hexOf(value) !== hexOfDump(dump)) {
        this.problem(where, hexOf(value) + ', the dump ' + JSON.stringify(dump));
      }
    } else if (typeName.startsWith('layout_')) {
      this.compareLayout(typeName, value, dump, where);
    } else {
      this.compareType(typeName, value, dump, where);
    }
  }

  compareType(typeName, object, dump, where) {
    if (dump === null || typeof dump !== 'object' || Array.isArray(dump)) {
      this.problem(where, 'a record, the dump ' + JSON.stringify(dump).slice(0, 80));
      return;
    }
    const seq = this.typeNamed(typeName).seq || [];
    const read = new Set(typeName === this.ksy.meta.id ? ['format'] : []);
    seq.forEach((attribute, index) => {
      const key = camel(attribute.id);
      const counted = /^(len|num)_(.*)$/.exec(attribute.id);
      if (counted && seq[index + 1] && seq[index + 1].id === counted[2]) {
        return;  // with what it counts
      }
      const place = where + '/' + key;
      if (attribute['size-eos']) {
        read.add(key);
        const expected = dump[key] === undefined ? '' : hexOfDump(dump[key]);
        if (hexOf(object[key]) !== expected) {
          this.problem(place, hexOf(object[key]) + ', the dump ' + expected);
        }
        return;
      }
      if (attribute.type && attribute.type['switch-on']) {
        const number = object[camel(attribute.type['switch-on'])];
        const caseType = attribute.type.cases[number];
        if (caseType === undefined) {
          if (object[key] !== undefined || dump[key] !== undefined) {
            this.problem(place, 'a payload for number ' + number + ' that has none, or none where the dump has one');
          }
          return;
        }
        read.add(key);
        if (dump[key] === undefined) {
          this.problem(place, 'number ' + number + ' has a payload, the dump none');
          return;
        }
        // A payload that is not a record of its own is held alone by its case type.
        const heldAlone = !caseType.startsWith('layout_') && this.typeNamed(caseType).seq.length === 1;
        this.compareValue(attribute, caseType, object[key], heldAlone ? { [key]: dump[key] } : dump[key], place);
        return;
      }
      read.add(key);
      read.add(key + '.stored');
      if (!(key in dump)) {
        this.problem(place, 'the dump has no such key');
        return;
      }
      if (attribute.type === 'str' || attribute.type === 'strz') {
        this.compareText(attribute, object, dump, place);
        return;
      }
      if (attribute.repeat) {
        const count = object[camel('num_' + attribute.id)];
        let elements = dump[key];
        if (!Array.isArray(elements)) {
          if (elements.count !== count || elements.elements.length !== 0) {
            this.problem(place, 'count ' + count + ', the dump ' + JSON.stringify(elements));
          }
          elements = elements.elements;
        } else if (count !== undefined && count !== elements.length) {
          this.problem(place, 'count ' + count + ', the dump ' + elements.length + ' elements');
        }
        if (object[key].length !== elements.length) {
          this.problem(place, object[key].length + ' elements, the dump ' + elements.length);
          return;
        }
        elements.forEach((element, at) => {
          this.compareValue(attribute, attribute.type, object[key][at], element, place + '/' + at);
        });
        return;
      }
      this.compareValue(attribute, attribute.type, object[key], dump[key], place);
    });
    for (const key of Object.keys(dump)) {
      if (!read.has(key)) {
        this.problem(where + '/' + key, 'a key of the dump that the description does not read');
      }
    }
  }
}

// name of the dumps' "format" key → fuzz target (its seed folder), from
// stagedoc's list of formats.
function seedFolders(formatsFile) {
  const folders = new Map();
  for (const line of fs.readFileSync(formatsFile, 'utf8').split('\n')) {
    const entry = /^DOCUMENT_FORMAT\([^,]+, [^,]+, "([a-z]+)", .*, "([a-z_]+)", [0-9]+\)$/.exec(line);
    if (entry) {
      folders.set(entry[1], entry[2]);
    }
  }
  return folders;
}

// The files to read: each format's seeds, and the example game folder with
// the generators' results.
function filesToRead(options, formats) {
  const files = [];
  const folders = seedFolders(options.formats);
  for (const format of formats) {
    if (!folders.has(format)) {
      fail(options.formats + ' names no seed folder of ' + format);
    }
    const folder = path.join(options.corpus, folders.get(format));
    for (const name of fs.readdirSync(folder).sort()) {
      files.push({ file: path.join(folder, name), format });
    }
  }
  if (options.unusual) {
    const unusual = path.join(options.work, 'unusual');
    fs.rmSync(unusual, { recursive: true, force: true });
    run(options.unusual, [unusual]);
    for (const format of formats) {
      const folder = path.join(unusual, format);
      for (const name of fs.existsSync(folder) ? fs.readdirSync(folder).sort() : []) {
        files.push({ file: path.join(folder, name), format });
      }
    }
  }
  if (options['example-game']) {
    const game = path.join(options.work, 'example-game');
    fs.rmSync(game, { recursive: true, force: true });
    run(options['example-game'], [game]);
    for (const tool of options.tools) {
      run(tool, [], game);
    }
    for (const name of fs.readdirSync(game).sort()) {
      if (/\.(stg4_1010|cha|flw|dat)$/i.test(name)) {
        files.push({ file: path.join(game, name) });
      }
    }
  }
  return files;
}

async function main() {
  const options = parseArguments(process.argv.slice(2));
  fs.mkdirSync(options.work, { recursive: true });

  // The hook hears warnings: a description with a non-canonical encoding
  // name draws one.
  const probe = await compile({ meta: { id: 'probe', endian: 'le', encoding: 'SJIS' }, seq: [] }, false);
  if (probe.warnings.length === 0) {
    fail('the compiler\'s warnings are not heard, so their absence proves nothing');
  }

  const formats = run(options.stagedoc, ['schema', '--list']).toString('utf8').split('\n').filter(name => name);
  const parsers = new Map();
  let failed = false;
  for (const format of formats) {
    const text = run(options.stagedoc, ['schema', '--kaitai', format]);
    if (!text.equals(run(options.stagedoc, ['schema', '--kaitai', format]))) {
      fail(format + ': two runs of schema --kaitai differ');
    }
    fs.writeFileSync(path.join(options.work, format + '.ksy'), text);
    const ksy = yaml.load(text.toString('utf8'));
    for (const debug of [false, true]) {
      let compiled;
      try {
        compiled = await compile(ksy, debug);
      } catch (error) {
        fail(format + '.ksy does not compile: ' + error);
      }
      for (const warning of compiled.warnings) {
        console.error('kaitai-check: ' + format + '.ksy: ' + warning.trim());
        failed = true;
      }
      if (debug) {
        const [fileName, code] = Object.entries(compiled.files)[0];
        parsers.set(format, { ksy, Parser: loadParser(fileName, code, options.work) });
      }
    }
    // The parsers of the other languages are made too (but not run here).
    for (const language of compiler.languages.filter(language => language !== 'javascript')) {
      try {
        for (const warning of (await compile(ksy, false, language)).warnings) {
          console.error('kaitai-check: ' + format + '.ksy in ' + language + ': ' + warning.trim());
          failed = true;
        }
      } catch (error) {
        fail(format + '.ksy does not compile to ' + language + ': ' + error);
      }
    }
    console.log(format + '.ksy: ' + text.length + ' bytes, compiled without a warning to JavaScript and ' +
                (compiler.languages.length - 1) + ' other languages');
  }
  if (failed) {
    fail('the compiler warns');
  }

  const codes = codePage932(options.codes);
  const parsed = new Map(formats.map(format => [format, 0]));
  let mismatched = 0;
  for (const { file, format } of filesToRead(options, formats)) {
    const dumpArguments = format ? ['dump', '--format', format, file] : ['dump', file];
    const dump = JSON.parse(run(options.stagedoc, dumpArguments).toString('utf8'));
    const { ksy, Parser } = parsers.get(dump.format);
    const data = fs.readFileSync(file);
    const comparison = new Comparison(ksy, codes, file, data);
    try {
      // A buffer of its own, so that the parser's offsets are the file's.
      const object = new Parser(new KaitaiStream(data.buffer.slice(data.byteOffset, data.byteOffset + data.length)));
      object._read();
      comparison.compareType(ksy.meta.id, object, dump, '');
    } catch (error) {
      comparison.problem('', 'the parser fails: ' + error);
    }
    if (comparison.problems.length > 0) {
      ++mismatched;
      comparison.problems.forEach(problem => console.error('kaitai-check: ' + problem));
    }
    parsed.set(dump.format, parsed.get(dump.format) + 1);
  }
  const total = [...parsed.values()].reduce((sum, count) => sum + count, 0);
  console.log('Parsed by the Kaitai Struct runtime: ' + total + ' files (' +
              [...parsed].map(([format, count]) => format + ' ' + count).join(', ') + ')');
  console.log((total - mismatched) + ' passed, ' + mismatched + ' failed');
  if (mismatched > 0) {
    process.exit(1);
  }
}

main().catch(error => fail(error.stack || String(error)));
