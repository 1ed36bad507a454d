/// doc
#[derive(Debug)]
fn main() {
    let s = r#"raw"#;
    println!("{}", s.len() + 1u8 as usize);
}
