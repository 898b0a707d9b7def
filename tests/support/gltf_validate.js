// Runs the Khronos glTF validator: node gltf_validate.js VALIDATOR_DIR FILE...
// For each file prints "FILE: errors N warnings M", then every message of those two kinds, one
// per line ("  ERROR CODE /pointer: text"). Exits 0 when no file has any, 1 when one has, 2 when
// a file or the validator cannot be read. Files that a model names are looked for beside it;
// an image that is not there (Zel writes a texture by its name only, and the tests' models
// name textures they do not ship) is stood in for by a one-pixel PNG and listed as missing.
const fs = require('fs');
const path = require('path');

const [validatorDir, ...files] = process.argv.slice(2);
if (!validatorDir || files.length === 0) {
    console.error('usage: node gltf_validate.js VALIDATOR_DIR FILE...');
    process.exit(2);
}
let validator;
try {
    validator = require(path.resolve(validatorDir, 'node_modules', 'gltf-validator'));
} catch (e) {
    console.error('gltf_validate: no gltf-validator in ' + validatorDir + ': ' + e.message);
    process.exit(2);
}

const onePixelPng = new Uint8Array(Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVQI12P4z8AAAAMBAQAY3Y2wAAAAAElFTkSuQmCC', 'base64'));

// The URIs of a model's images, from its JSON (a .glb's JSON chunk starts at byte 20).
function imageUris(bytes) {
    let text = bytes.toString('utf8');
    if (bytes.length >= 20 && bytes.toString('latin1', 0, 4) === 'glTF')
        text = bytes.toString('utf8', 20, 20 + bytes.readUInt32LE(12));
    try {
        return new Set((JSON.parse(text).images || []).map((image) => image.uri).filter((uri) => uri));
    } catch (e) {
        return new Set();
    }
}

async function validate(file) {
    const folder = path.dirname(file);
    const bytes = fs.readFileSync(file);
    const images = imageUris(bytes);
    const missing = [];
    const report = await validator.validateBytes(new Uint8Array(bytes), {
        uri: path.basename(file),
        maxIssues: 0,
        externalResourceFunction: (uri) => new Promise((resolve, reject) => {
            fs.readFile(path.join(folder, decodeURIComponent(uri)), (error, data) => {
                if (!error) resolve(new Uint8Array(data));
                else if (images.has(uri)) { missing.push(uri); resolve(onePixelPng); }
                else reject(error.toString());
            });
        }),
    });
    const issues = report.issues;
    console.log(file + ': errors ' + issues.numErrors + ' warnings ' + issues.numWarnings +
                (missing.length ? ' (images not beside it: ' + missing.join(', ') + ')' : ''));
    for (const m of issues.messages)
        if (m.severity <= 1)
            console.log('  ' + (m.severity === 0 ? 'ERROR ' : 'WARNING ') + m.code + ' ' + (m.pointer || '') + ': ' + m.message);
    return issues.numErrors + issues.numWarnings;
}

(async () => {
    let total = 0;
    for (const file of files) total += await validate(file);
    process.exit(total === 0 ? 0 : 1);
})().catch((error) => {
    console.error('gltf_validate: ' + error);
    process.exit(2);
});
